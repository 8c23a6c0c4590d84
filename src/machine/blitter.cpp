#include "machine/blitter.h"

#include "board/memory_block.h"

namespace mirvo {
namespace {

constexpr u32 halftone_ram = 0x00;
// Each of the two channels has an X increment, a Y increment and an address, in that order.
constexpr u32 source_registers = 0x20;
constexpr u32 end_masks = 0x28;
constexpr u32 destination_registers = 0x2E;
constexpr u32 x_count = 0x36;
constexpr u32 y_count = 0x38;
constexpr u32 halftone_operation = 0x3A;
constexpr u32 logical_operation = 0x3B;
constexpr u32 control = 0x3C;
constexpr u32 skew = 0x3D;

// The control register's bits.
constexpr u8 busy = 0x80;
constexpr u8 smudge = 0x20;
constexpr u8 line_number = 0x0F;

// The skew register's: force an extra source read at the start of each line, leave out the last one.
constexpr u8 fxsr = 0x80;
constexpr u8 nfsr = 0x40;
constexpr u8 skew_count = 0x0F;

constexpr std::array<i64, 16> cycles_per_word{4, 12, 12, 8, 12, 4, 12, 12, 12, 12, 8, 12, 8, 12, 12, 4};
constexpr unsigned keep_destination = 5;

struct Channel {
    u32 x_increment, y_increment, address;

    static bool backwards(u32 increment) { return i16(increment) < 0; }

    explicit Channel(u32 registers)
        : x_increment(i16(blitter_image.word(registers) & ~1)),
          y_increment(i16(blitter_image.word(registers + 2) & ~1)),
          address(blitter_image.long_word(registers + 4) & address_mask & ~1U) {}

    // The Y increment takes the place of the X increment at the end of a line.
    void step(bool end_of_line) { address += end_of_line ? y_increment : x_increment; }

    void save(u32 registers) const { blitter_image.set_long_word(registers + 4, address & address_mask); }
};

// One blit, with its registers read once.
class Blit {
public:
    Blit()
        : words_(((blitter_image.word(x_count) - 1) & 0xFFFF) + 1),
          operation_(blitter_image[logical_operation] & 15),
          halftone_operation_(blitter_image[halftone_operation] & 3),
          skew_(blitter_image[skew] & skew_count),
          extra_first_read_(blitter_image[skew] & fxsr),
          no_final_read_(blitter_image[skew] & nfsr),
          smudge_(blitter_image[control] & smudge),
          line_(blitter_image[control] & line_number),
          source_reads_(words_ + (extra_first_read_ ? 1 : 0) - (no_final_read_ ? 1 : 0)),
          backwards_(Channel::backwards(source_.x_increment)),
          line_step_(Channel::backwards(destination_.y_increment) ? -1 : 1),
          masks_{blitter_image.word(end_masks), blitter_image.word(end_masks + 2),
                 blitter_image.word(end_masks + 4)} {
        // The operation's four bits are its truth table.
        const auto row = [this](unsigned number) { return u16(bit(operation_, number) ? 0xFFFF : 0); };
        both_ = row(0), source_only_ = row(1), destination_only_ = row(2), neither_ = row(3);
    }

    void run_line() {
        if (operation_ == keep_destination) return skip_line();
        reads_left_ = source_reads_;
        if (extra_first_read_) next_source_word(true);
        for (u32 word = 1; word <= words_; ++word) {
            const bool last = word == words_;
            next_source_word(!last || !no_final_read_);

            // A line of one word has the first mask alone.
            const u16 mask = masks_[word == 1 ? 0 : last ? 2 : 1];
            const u16 s = source_operand();
            const u16 d = ram_read_word(destination_.address);
            const u16 result = (s & d & both_) | (s & ~d & source_only_) | (~s & d & destination_only_) |
                               (~s & ~d & neither_);
            ram_write_word(destination_.address, u16((result & mask) | (d & ~mask)));
            destination_.step(last);
        }
        next_line();
    }

    // Writes back what the hardware leaves in its registers: the addresses and the halftone line move on.
    void finish() const {
        source_.save(source_registers);
        destination_.save(destination_registers);
        blitter_image[control] = u8((blitter_image[control] & ~(busy | line_number)) | line_);
        blitter_image.set_word(y_count, 0);
    }

    i64 cycles_per_line() const { return cycles_per_word[operation_] * words_; }

private:
    // The buffer moves on by a word at every step. A new word comes in at the end that the blit moves away
    // from; when a read is left out, that end keeps the word it had, and the end mask hides it. The Y
    // increment follows the line's last read, wherever that falls.
    void next_source_word(bool read) {
        u32 word = backwards_ ? buffer_ >> 16 : buffer_ & 0xFFFF;
        if (read) {
            word = ram_read_word(source_.address);
            source_.step(--reads_left_ == 0);
        }
        buffer_ = backwards_ ? buffer_ >> 16 | word << 16 : buffer_ << 16 | word;
    }

    u16 source_operand() const {
        const auto skewed = u16(buffer_ >> skew_);
        const u16 halftone = blitter_image.word(halftone_ram + 2 * (smudge_ ? skewed & 15 : line_));
        switch (halftone_operation_) {
        case 0: return 0xFFFF;
        case 1: return halftone;
        case 2: return skewed;
        default: return skewed & halftone;
        }
    }

    // Nothing is written, so only the addresses and the halftone line have to move.
    void skip_line() {
        if (source_reads_ > 0) {
            source_.address += (source_reads_ - 1) * source_.x_increment + source_.y_increment;
        }
        destination_.address += (words_ - 1) * destination_.x_increment + destination_.y_increment;
        next_line();
    }

    void next_line() { line_ = (line_ + line_step_) & line_number; }

    Channel source_{source_registers};
    Channel destination_{destination_registers};
    u32 words_;
    unsigned operation_, halftone_operation_, skew_;
    bool extra_first_read_, no_final_read_, smudge_;
    unsigned line_;
    u32 source_reads_, reads_left_ = 0;
    bool backwards_;
    int line_step_;
    std::array<u16, 3> masks_;
    u16 both_ = 0, source_only_ = 0, destination_only_ = 0, neither_ = 0;
    u32 buffer_ = 0;
};

// A TOS waits for a blit by setting BUSY again until it reads 0. The Y count has run down to 0 by then, so
// that starts nothing.
void blitter_run() {
    const u32 lines = blitter_image.word(y_count);
    if (lines == 0) {
        blitter_image[control] &= ~busy;
        return;
    }
    Blit blit;
    for (u32 line = 0; line < lines; ++line) blit.run_line();
    blit.finish();
    cpu_add_wait_states(8 + blit.cycles_per_line() * lines);
}

void run_if_started() {
    if ((blitter_image[control] & busy) != 0) blitter_run();
}

}  // namespace

u8 blitter_read_register(Access access) { return blitter_image[access.offset]; }

u16 blitter_read_register_w(Access access) { return blitter_image.word(access.offset); }

void blitter_write_register(Access access, u8 value) {
    blitter_image[access.offset] = value;
    run_if_started();
}

void blitter_write_register_w(Access access, u16 value) {
    blitter_image.set_word(access.offset, value);
    run_if_started();
}

void blitter_save_state(Bytes& out) {
    snap_put_u32(out, 1);
    snap_put_bytes(out, blitter_image);
}

ChunkCommit blitter_load_state(ByteReader& in) {
    snap_get_u32(in);
    RegisterImage image{};
    snap_get_bytes(in, image);
    return [image] { blitter_image = image; };
}

}  // namespace mirvo
