#include "screenshot/gif.h"

#include <unordered_map>

namespace mirvo {
namespace {

constexpr unsigned index_bits = 8;
constexpr unsigned clear_code = 1 << index_bits;
constexpr unsigned end_code = clear_code + 1;

// The table starts again when it passes any of these limits, well before the format's 4,096 codes.
constexpr unsigned highest_code = 4093;
constexpr std::size_t most_strings = 3335;
constexpr std::size_t pool_size = 15'379;  // each string counts its length and 3 bytes more
constexpr unsigned longest_string = 97;

constexpr std::size_t full_block = 251;

class LzwWriter {
public:
    explicit LzwWriter(Bytes& file) : file_(file) { put_code(clear_code); }

    void add(u8 index) {
        if (length_++ == 0) {
            current_ = index;
            return;
        }
        const u32 string = current_ << index_bits | index;
        const auto known = table_.codes.find(string);
        if (known != table_.codes.end() && length_ < longest_string) {
            current_ = known->second;
            return;
        }

        put_string_code();
        if (known == table_.codes.end()) {
            table_.codes.emplace(string, table_.last_code);
            table_.pool_position += length_ + 3;
        }
        current_ = index;
        length_ = 1;
        if (table_.last_code > highest_code || table_.codes.size() > most_strings ||
            table_.pool_position > pool_size) {
            put_string_code();
            put_code(clear_code);
            table_ = {};
            length_ = 0;
        }
    }

    void finish() {
        if (length_ != 0) put_string_code();
        put_code(end_code);
    }

private:
    struct Table {
        std::unordered_map<u32, unsigned> codes;  // by the code of a string's start and its last index
        unsigned last_code = end_code;
        unsigned code_size = index_bits + 1;
        std::size_t pool_position = 1;
    };

    // A decoder adds an entry for every string code, whether or not we store one, and widens its codes by
    // that count. That goes for the last code before a clear or end code too.
    void put_string_code() {
        put_code(current_);
        if (++table_.last_code == 1U << table_.code_size) ++table_.code_size;
    }

    void put_code(unsigned code) {
        bits_ |= code << bit_count_;
        for (bit_count_ += table_.code_size; bit_count_ >= 8; bit_count_ -= 8, bits_ >>= 8) {
            block_.push_back(u8(bits_));
        }
        if (code == end_code && bit_count_ > 0) block_.push_back(u8(bits_));
        if (code != end_code && block_.size() < full_block) return;
        file_.push_back(u8(block_.size()));
        put_bytes(file_, block_);
        block_.clear();
    }

    Bytes& file_;
    Table table_;
    unsigned current_ = 0;  // the code of the string matched so far
    unsigned length_ = 0;
    Bytes block_;
    u32 bits_ = 0;
    unsigned bit_count_ = 0;
};

}  // namespace

Bytes gif_write(const IndexedPicture& picture) {
    Bytes file;
    put_text(file, "GIF87a");
    for (const int value : {picture_width, picture_height}) put_le16(file, value);
    put_bytes(file, Bytes{0xF7, 0, 0});  // a global table of 256 colours; background; aspect

    std::vector<Colour> palette = picture.palette;
    palette.resize(max_palette_size);
    for (const Colour& colour : palette) put_bytes(file, std::array{colour.red, colour.green, colour.blue});

    file.push_back(',');
    for (const int value : {0, 0, picture_width, picture_height}) put_le16(file, value);
    put_bytes(file, Bytes{0, index_bits});

    LzwWriter writer(file);
    for (const u8 index : picture.indices) writer.add(index);
    writer.finish();
    put_bytes(file, Bytes{0, ';'});
    return file;
}

}  // namespace mirvo
