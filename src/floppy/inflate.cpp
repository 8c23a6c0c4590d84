/*
 * Turns a Deflate bit stream into bytes, step by step. feed() appends input and runs the step that
 * the state calls for: a block header, a stretch of stored bytes, or one literal or match. Steps
 * read past the end of the input as if zeros followed, then ask starved() whether the bits were
 * real. If not, feed() puts the bit position back and the step starts over at the next call, so a
 * step must not touch the output or `state_` before it knows that it can finish.
 */
#include "floppy/inflate.h"

#include <algorithm>

#include "support/byte_order.h"

namespace mirvo {
namespace {

constexpr const char* damaged = "The compressed data is damaged.";

constexpr unsigned end_of_block = 256;
constexpr unsigned first_length_symbol = 257;

struct Range {
    u16 base;
    u8 extra_bits;
};

// The first `2 * group` symbols stand for one value each; after them the ranges double every `group`.
template <std::size_t count>
constexpr std::array<Range, count> doubling_ranges(unsigned base, unsigned group) {
    std::array<Range, count> ranges{};
    for (unsigned symbol = 0; symbol < count; ++symbol) {
        // max() keeps the first group from going below zero extra bits. With base 1 and group 2,
        // symbol 6 gets 3 - 1 = 2 extra bits and starts at 9, after the bases 1, 2, 3, 4, 5 and 7,
        // so it covers 9 to 12.
        ranges[symbol] = {u16(base), u8(std::max(symbol / group, 1U) - 1)};
        base += 1U << ranges[symbol].extra_bits;
    }
    return ranges;
}

constexpr auto distance_ranges = doubling_ranges<30>(1, 2);
constexpr auto length_ranges = [] {
    auto ranges = doubling_ranges<29>(3, 4);
    // The formula would give the last symbol base 259 and 6 extra bits, but in Deflate it stands
    // for 258 alone.
    ranges.back() = {258, 0};
    return ranges;
}();

// Codes arrive with their top bit first, while peek() has the earliest bit lowest, so a code is
// mirrored to serve as a table index: 110 becomes 011.
unsigned reversed(unsigned code, unsigned length) {
    unsigned result = 0;
    for (unsigned i = 0; i < length; ++i) result = result << 1 | unsigned(bit(code, i));
    return result;
}

}  // namespace

// Hands out codes by length and, within a length, by symbol. Doubling `code` at each length skips
// what the shorter codes have taken. A symbol of length 0 gets no code.
void HuffmanCode::build(ByteView lengths, bool may_be_incomplete) {
    short_codes_.fill({});
    symbols_in_code_order_.clear();
    unsigned code = 0;
    for (unsigned length = 1; length <= max_length; ++length) {
        code <<= 1;
        count_of_length_[length] = 0;
        for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
            if (lengths[symbol] != length) continue;
            require(code < 1U << length, damaged);
            ++count_of_length_[length];
            symbols_in_code_order_.push_back(u16(symbol));
            // A short code fills every entry whose low bits match it: 110 goes to 3, 11, 19 and so
            // on, 128 entries in all. The increment stands in the initializer because codes longer
            // than `lookup_width` need it too, although they get no entry.
            for (unsigned entry = reversed(code++, length);
                 length <= lookup_width && entry < short_codes_.size(); entry += 1U << length) {
                short_codes_[entry] = {u16(symbol), u8(length)};
            }
        }
    }
    // A complete code ends at exactly 1 << max_length. A lone symbol of one bit uses half of the
    // space and is accepted all the same.
    const bool single_bit_code = symbols_in_code_order_.size() == 1 && count_of_length_[1] == 1;
    require(code == 1U << max_length || single_bit_code || may_be_incomplete, damaged);
}

HuffmanCode::Decoded HuffmanCode::decode(u64 bits) const {
    const Decoded quick = short_codes_[bits % short_codes_.size()];
    if (quick.symbol != invalid) return quick;

    unsigned rank = 0;  // among the codes of this length or longer
    unsigned shorter_codes = 0;
    // With one code of length 1 and two of length 2, the bits 1, 0 first give rank 1, which is not
    // below 1. Taking off 1 and appending the 0 gives rank 0 at length 2, hence
    // symbols_in_code_order_[1].
    for (unsigned length = 1; length <= max_length; ++length, bits >>= 1) {
        rank = rank << 1 | (bits & 1);
        if (rank < count_of_length_[length]) {
            return {symbols_in_code_order_[shorter_codes + rank], u8(length)};
        }
        rank -= count_of_length_[length];
        shorter_codes += count_of_length_[length];
    }
    // The default length makes take_symbol() advance by 15 bits, so near the end of the input an
    // unknown code counts as starved, and as damage only once 15 real bits are there.
    return {};
}

void Inflater::feed(ByteView bytes) {
    if (state_ == State::finished) return;
    // Only whole bytes can go; the used bits of the next one remain as a position from 0 to 7.
    input_.erase(input_.begin(), input_.begin() + std::ptrdiff_t(position_ / 8));
    position_ %= 8;
    put_bytes(input_, bytes);

    while (state_ != State::finished) {
        const std::size_t start = position_;
        const bool done = state_ == State::codes         ? read_symbol()
                          : state_ == State::stored_data ? copy_stored()
                                                         : read_block_header();
        if (!done) {
            position_ = start;
            return;
        }
    }
}

bool Inflater::read_block_header() {
    enum BlockType { stored, fixed, dynamic };
    final_block_ = take_bits(1) != 0;
    const unsigned type = take_bits(2);
    if (starved()) return false;

    if (type == stored) {
        // Stored data starts on a byte boundary. The negation wraps, so position 13 skips 3 bits
        // and position 16 none.
        take_bits(-position_ % 8);
        stored_bytes_left_ = take_bits(16);
        const unsigned complement = take_bits(16);
        if (starved()) return false;
        require((stored_bytes_left_ ^ complement) == 0xFFFF, damaged);
    } else if (type == fixed) {
        use_fixed_codes();
    } else {
        require(type == dynamic, damaged);
        if (!read_dynamic_codes()) return false;
    }
    state_ = type == stored ? State::stored_data : State::codes;
    return true;
}

// Symbols 286 and 287 get codes because the code is complete only with them; read_symbol() rejects
// them. The 30 distances leave two of the 32 five-bit codes unused, hence the `true`.
void Inflater::use_fixed_codes() {
    Bytes lengths(288, 8);
    std::fill(&lengths[144], &lengths[256], 9);
    std::fill(&lengths[256], &lengths[280], 7);
    literals_.build(lengths, false);
    distances_.build(Bytes(distance_ranges.size(), 5), true);
}

bool Inflater::read_dynamic_codes() {
    constexpr std::array<u8, 19> order{16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    const unsigned literal_count = take_bits(5) + 257;
    const unsigned total = literal_count + take_bits(5) + 1;
    Bytes lengths(order.size());
    for (const u8 symbol : std::span(order).first(take_bits(4) + 4)) lengths[symbol] = u8(take_bits(3));
    // Must come before build(), which could take the zeros read past the end for damage.
    if (starved()) return false;
    HuffmanCode length_code;
    length_code.build(lengths, false);

    lengths.clear();
    // Literal and distance lengths form one sequence, so a repeat may run across the border
    // between them.
    while (lengths.size() < total) {
        const unsigned symbol = take_symbol(length_code);
        const unsigned count = symbol == 16   ? 3 + take_bits(2)
                               : symbol == 17 ? 3 + take_bits(3)
                               : symbol == 18 ? 11 + take_bits(7)
                                              : 1;
        if (starved()) return false;
        require(symbol != HuffmanCode::invalid && lengths.size() + count <= total, damaged);
        const u8 length = symbol < 16 ? u8(symbol) : symbol == 16 && !lengths.empty() ? lengths.back() : 0;
        lengths.insert(lengths.end(), count, length);
    }
    literals_.build(ByteView(lengths).first(literal_count), false);
    distances_.build(ByteView(lengths).subspan(literal_count), true);
    return true;
}

bool Inflater::copy_stored() {
    const ByteView available = ByteView(input_).subspan(position_ / 8);
    const std::size_t count = std::min(stored_bytes_left_, available.size());
    make_room(count);
    put_bytes(output_, available.first(count));
    position_ += 8 * count;
    stored_bytes_left_ -= count;
    if (stored_bytes_left_ == 0) end_block();
    // Copying nothing while bytes are still owed means waiting for input. An empty block copies
    // nothing either, but is done.
    return count > 0 || stored_bytes_left_ == 0;
}

bool Inflater::read_symbol() {
    const unsigned symbol = take_symbol(literals_);
    if (starved()) return false;
    if (symbol == end_of_block) {
        end_block();
        return true;
    }
    if (symbol < end_of_block) {
        make_room(1);
        output_.push_back(u8(symbol));
        return true;
    }

    const auto take_value = [this](Range range) { return range.base + take_bits(range.extra_bits); };
    require(symbol - first_length_symbol < length_ranges.size(), damaged);
    const std::size_t length = take_value(length_ranges[symbol - first_length_symbol]);
    const unsigned distance_symbol = take_symbol(distances_);
    if (starved()) return false;
    require(distance_symbol < distance_ranges.size(), damaged);
    const std::size_t distance = take_value(distance_ranges[distance_symbol]);
    if (starved()) return false;
    // The whole output serves as the window, so a match may reach back to its first byte but not
    // beyond.
    require(distance <= output_.size(), damaged);

    make_room(length);
    // Growing first keeps the storage in place during the copy. After "ab", distance 2 and length
    // 5 append "ababa".
    output_.resize(output_.size() + length);
    // Byte by byte, because a copy that overlaps itself repeats.
    for (u8& byte : std::span(output_).last(length)) byte = *(&byte - distance);
    return true;
}

void Inflater::make_room(std::size_t count) const {
    // Callers ask before they append, so the size never passes the limit and the subtraction
    // cannot wrap.
    require(count <= output_limit_ - output_.size(), "The compressed data is longer than stated.");
}

u64 Inflater::peek() const {
    const std::size_t at = position_ / 8;
    // Eight bytes less the up to 7 bits already used leave at least 57, more than any single read
    // takes.
    if (at + sizeof(u64) <= input_.size()) return load_host<u64>(&input_[at]) >> position_ % 8;
    u64 bits = 0;
    for (std::size_t i = at; i < input_.size(); ++i) bits |= u64{input_[i]} << 8 * (i - at);
    return bits >> position_ % 8;
}

unsigned Inflater::take_bits(unsigned count) {
    const unsigned value = peek() & ((1U << count) - 1);
    position_ += count;
    return value;
}

unsigned Inflater::take_symbol(const HuffmanCode& code) {
    const auto [symbol, length] = code.decode(peek());
    position_ += length;
    return symbol;
}

}  // namespace mirvo
