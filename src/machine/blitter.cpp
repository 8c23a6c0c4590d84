#include "machine/blitter.h"

#include "board/memory_block.h"

namespace mirvo {
namespace {

// Each of the two channels has an X increment, a Y increment and an address, in that order.
constexpr u32 source_registers = 0x20;
constexpr u32 destination_registers = 0x2E;
constexpr u32 x_count = 0x36;
constexpr u32 y_count = 0x38;
constexpr u32 logical_operation = 0x3B;
constexpr u32 control = 0x3C;
constexpr u8 busy = 0x80;

constexpr std::array<i64, 16> cycles_per_word{4, 12, 12, 8, 12, 4, 12, 12, 12, 12, 8, 12, 8, 12, 12, 4};
constexpr unsigned keep_destination = 5;

struct Channel {
    u32 x_increment, y_increment, address;

    explicit Channel(u32 registers)
        : x_increment(i16(blitter_image.word(registers) & ~1)),
          y_increment(i16(blitter_image.word(registers + 2) & ~1)),
          address(blitter_image.long_word(registers + 4) & address_mask & ~1U) {}

    // The Y increment takes the place of the X increment after a line's last word.
    void next_line(u32 words) { address += (words - 1) * x_increment + y_increment; }
};

u32 count_at(u32 offset) { return ((blitter_image.word(offset) - 1) & 0xFFFF) + 1; }

// The operation's four bits are its truth table.
void blit_line(unsigned operation, Channel source, Channel destination, u32 words) {
    const auto row = [operation](unsigned number) { return bit(operation, number) ? 0xFFFF : 0; };
    const int both = row(0), source_only = row(1), destination_only = row(2), neither = row(3);
    for (; words > 0; --words) {
        const int s = ram_read_word(source.address);
        const int d = ram_read_word(destination.address);
        ram_write_word(destination.address, u16((s & d & both) | (s & ~d & source_only) |
                                                (~s & d & destination_only) | (~s & ~d & neither)));
        source.address += source.x_increment;
        destination.address += destination.x_increment;
    }
}

void blitter_run() {
    Channel source(source_registers);
    Channel destination(destination_registers);
    const u32 words = count_at(x_count);
    const u32 lines = count_at(y_count);
    const unsigned operation = blitter_image[logical_operation] & 15;

    for (u32 line = 0; line < lines; ++line) {
        if (operation != keep_destination) blit_line(operation, source, destination, words);
        source.next_line(words);
        destination.next_line(words);
    }
    blitter_image.set_long_word(source_registers + 4, source.address);
    blitter_image.set_long_word(destination_registers + 4, destination.address);
    blitter_image[control] &= ~busy;
    cpu_add_wait_states(8 + cycles_per_word[operation] * words * lines);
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
