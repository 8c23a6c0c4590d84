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

// The logical operation's four bits are its truth table: which of the four combinations of a source and a
// destination bit give a 1.
struct Truth {
    u16 both, source_only, destination_only, neither;

    explicit Truth(unsigned operation)
        : both(row(operation, 0)),
          source_only(row(operation, 1)),
          destination_only(row(operation, 2)),
          neither(row(operation, 3)) {}

    u16 of(u16 s, u16 d) const {
        return u16((s & d & both) | (s & ~d & source_only) | (~s & d & destination_only) |
                   (~s & ~d & neither));
    }

    static u16 row(unsigned operation, unsigned number) { return bit(operation, number) ? 0xFFFF : 0; }
};

// The halftone operation's four ways of making the source term of a word.
enum class SourceTerm { ones, halftone, source, source_and_halftone };

// One blit, with its registers read once.
class Blit {
public:
    Blit()
        : words_(((blitter_image.word(x_count) - 1) & 0xFFFF) + 1),
          operation_(blitter_image[logical_operation] & 15),
          source_term_(SourceTerm(blitter_image[halftone_operation] & 3)),
          skew_(blitter_image[skew] & skew_count),
          extra_first_read_(blitter_image[skew] & fxsr),
          no_final_read_(blitter_image[skew] & nfsr),
          smudge_(blitter_image[control] & smudge),
          line_(blitter_image[control] & line_number),
          source_reads_(words_ + (extra_first_read_ ? 1 : 0) - (no_final_read_ ? 1 : 0)),
          line_step_(Channel::backwards(destination_.y_increment) ? -1 : 1),
          masks_{blitter_image.word(end_masks), blitter_image.word(end_masks + 2),
                 blitter_image.word(end_masks + 4)},
          truth_(operation_) {
        for (unsigned number = 0; number < halftone_.size(); ++number) {
            halftone_[number] = blitter_image.word(halftone_ram + 2 * number);
        }
    }

    // What the words are made of and which way the source runs are chosen here, once for all of them.
    void run(u32 lines) {
        if (operation_ == keep_destination) {
            while (lines-- > 0) skip_line();
            return;
        }
        switch (source_term_) {
        case SourceTerm::ones: return run_lines<SourceTerm::ones>(lines);
        case SourceTerm::halftone: return run_lines<SourceTerm::halftone>(lines);
        case SourceTerm::source: return run_lines<SourceTerm::source>(lines);
        case SourceTerm::source_and_halftone: return run_lines<SourceTerm::source_and_halftone>(lines);
        }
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
    template <SourceTerm term>
    void run_lines(u32 lines) {
        if (Channel::backwards(source_.x_increment)) return run_lines<term, true>(lines);
        run_lines<term, false>(lines);
    }

    // Everything the loop uses is copied into locals: a store into RAM could otherwise be taken to change the
    // members, which would then be read again for every word.
    template <SourceTerm term, bool backwards>
    void run_lines(u32 lines) {
        Channel source = source_, destination = destination_;
        u32 buffer = buffer_;
        unsigned line = line_;
        const Truth truth = truth_;
        const std::array<u16, 3> masks = masks_;
        const std::array<u16, 16> halftone = halftone_;
        const u32 words = words_, source_reads = source_reads_;
        const bool smudging = smudge_, extra_first_read = extra_first_read_, no_final_read = no_final_read_;
        const unsigned shift = skew_;
        const int line_step = line_step_;

        for (; lines > 0; --lines) {
            u32 reads_left = source_reads;
            // The buffer moves on by a word at every step. A new word comes in at the end that the blit moves
            // away from; when a read is left out, that end keeps the word it had, and the end mask hides it.
            // The Y increment follows the line's last read, wherever that falls.
            const auto next_source_word = [&](bool reading) {
                u32 word = backwards ? buffer >> 16 : buffer & 0xFFFF;
                if (reading) {
                    word = ram_read_word(source.address);
                    source.step(--reads_left == 0);
                }
                buffer = backwards ? buffer >> 16 | word << 16 : buffer << 16 | word;
            };

            const auto write_word = [&](u16 mask, bool last) {
                next_source_word(!last || !no_final_read);
                const auto skewed = u16(buffer >> shift);
                u16 s = 0xFFFF;
                if constexpr (term == SourceTerm::source) {
                    s = skewed;
                } else if constexpr (term != SourceTerm::ones) {
                    const u16 pattern = halftone[smudging ? skewed & 15 : line];
                    s = term == SourceTerm::halftone ? pattern : u16(skewed & pattern);
                }

                const u16 d = ram_read_word(destination.address);
                ram_write_word(destination.address, u16((truth.of(s, d) & mask) | (d & ~mask)));
                destination.step(last);
            };

            // A line of one word has the first mask alone.
            if (extra_first_read) next_source_word(true);
            write_word(masks[0], words == 1);
            for (u32 word = 2; word < words; ++word) write_word(masks[1], false);
            if (words > 1) write_word(masks[2], true);
            line = line_after(line, line_step);
        }
        source_ = source, destination_ = destination;
        buffer_ = buffer;
        line_ = line;
    }

    // Nothing is written, so only the addresses and the halftone line have to move.
    void skip_line() {
        if (source_reads_ > 0) {
            source_.address += (source_reads_ - 1) * source_.x_increment + source_.y_increment;
        }
        destination_.address += (words_ - 1) * destination_.x_increment + destination_.y_increment;
        next_line();
    }

    void next_line() { line_ = line_after(line_, line_step_); }

    static unsigned line_after(unsigned line, int step) { return (line + step) & line_number; }

    Channel source_{source_registers};
    Channel destination_{destination_registers};
    u32 words_;
    unsigned operation_;
    SourceTerm source_term_;
    unsigned skew_;
    bool extra_first_read_, no_final_read_, smudge_;
    unsigned line_;
    u32 source_reads_;
    int line_step_;
    std::array<u16, 3> masks_;
    Truth truth_;
    std::array<u16, 16> halftone_{};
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
    blit.run(lines);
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
