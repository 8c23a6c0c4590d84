/*
 * Turns the program's writes to video registers and screen memory into timestamped records, which
 * the renderer replays once the frame is over. shifter_begin_frame must run first, since it
 * empties the log and resets what the rest builds on. During the frame, writes that land on
 * particular cycles move a line's fetch limits, and the video counter is computed on demand from
 * those limits. Registers, limits and counter position are shared through shifter, the records
 * through shifter_log.
 */
#include "video/shifter.h"

#include <algorithm>

#include "board/memory_block.h"
#include "board/settings.h"
#include "video/renderer.h"

namespace mirvo {
namespace {

using Event = ShifterEventCode;

constexpr u32 base_high_register = 0x01;
constexpr u32 counter_high_register = 0x05;
constexpr u32 counter_mid_register = 0x07;
constexpr u32 line_offset_register = 0x0F;
constexpr u32 resolution_register = 0x60;

// The line on which the counter is reloaded for the next frame.
constexpr i32 counter_reload_line = 310;

// Both ends belong to the window. Stamps count from the start of the frame, so a window can run on
// from one line into the next, as both below do.
struct CycleWindow {
    i32 first, last;
    bool contains(i32 stamp) const { return stamp >= first && stamp <= last; }
};

constexpr i32 cycle_at(i32 line, i32 position) { return line * cycles_per_line + position; }

constexpr CycleWindow top_border_window{cycle_at(33, 288), cycle_at(34, 16)};
constexpr CycleWindow bottom_border_window{cycle_at(261, 292), cycle_at(263, 96)};

bool at_position(i32 stamp, std::initializer_list<i32> positions) {
    return std::ranges::count(positions, stamp % cycles_per_line) != 0;
}

void log_event(i32 stamp, Event event, u32 value = 0, u32 data = 0) {
    shifter_log.append(stamp, u32(event) | data << 16, value);
}

// Adds to what earlier tricks did to the same line. Two cycles make one byte: opening the left
// border moves start from 96 to 44, and 52 / 2 = 26 bytes more are fetched.
void move_border(i32 stamp, Event event, i32 LineBorders::*border, i32 cycles) {
    // A frame's last instruction may run past its last line.
    const auto line = u32(stamp / cycles_per_line);
    if (line < shifter.line_borders.size()) shifter.line_borders[line].*border += cycles;
    log_event(stamp, event);
}

// The renderer replays one record per bus cycle, so no two of these may share a stamp.
void log_screen_write(Event event, u32 address, u32 data, i32 stamp) {
    // A write that is not later than the last record goes 4 cycles after it: if that record is at
    // 1000, two more writes stamped 1000 are logged at 1004 and 1008.
    log_event(stamp > shifter_log.last_stamp ? stamp : shifter_log.last_stamp + 4, event, address & ram_mask,
              data);
}

void copy_screen(u32 base) {
    // Host RAM keeps each 16-bit word in the host's byte order, so a straight copy works only from
    // an even base. From an odd one, offset ^ 1 puts each byte where a word fetch expects it.
    if (base % 2 == 0) {
        std::copy_n(host_ram() + base, screen_window_size, screen_copy.begin());
        return;
    }
    for (u32 offset = 0; offset < screen_window_size; ++offset) {
        screen_copy[offset ^ 1] = ram_read_byte(base + offset);
    }
}

// Bytes fetched between two positions of one line.
u32 bytes_fetched(i32 line, i32 from, i32 to) {
    const i32 first_line = shifter.top_border_open ? first_line_of_open_top : first_display_line;
    const i32 end_line = shifter.bottom_border_open ? counter_reload_line : first_line_of_bottom_border;
    if (line < first_line || line >= end_line) return 0;
    const auto [start, end] = shifter.line_borders[line];
    if (to <= start || from >= end) return 0;
    // The default limits give (416 - 96) / 2 = 160 bytes for a whole line. The mask keeps the
    // count even, as the fetch goes by words.
    return (std::min(to, end) - std::max(from, start)) / 2 & ~1;
}

}  // namespace

void shifter_begin_frame() {
    shifter_log.rewind();
    shifter.video_counter_base = shifter.video_base_latch;
    shifter.display_enable = shifter.top_border_open = shifter.bottom_border_open = false;
    shifter.line_borders.fill({});
    shifter.counter = {};
    copy_screen(shifter.video_counter_base & ram_mask);
}

u32 shifter_video_counter_at(i32 stamp) {
    constexpr i32 read_delay = 20;
    const i32 time = stamp + read_delay;
    VideoCounterState& counter = shifter.counter;
    // The cached position only moves forward, so a reading that is not later than the last one
    // counts again from cycle 0.
    if (time <= counter.time) counter = {};
    if (time > cycle_at(counter_reload_line, 0)) {
        counter = {time, 0};
        return shifter.video_base_latch;
    }
    while (counter.time < time) {
        const i32 from = counter.time % cycles_per_line;
        const i32 step = std::min(cycles_per_line - from, time - counter.time);
        counter.counter_offset += bytes_fetched(counter.time / cycles_per_line, from, from + step);
        counter.time += step;
    }
    return shifter.video_counter_base + counter.counter_offset;
}

void shifter_reset(i32 stamp) {
    shifter.video_base_latch = shifter.video_counter_base = 0;
    shifter.image[resolution_register] = shifter.image[line_offset_register] = 0;
    // Logged, so that a resolution written earlier in the frame is replayed before it and not after.
    log_event(stamp, Event::resolution, 0);
}

u8 shifter_read_register(Access access) { return shifter.image[access.offset]; }

u16 shifter_read_register_w(Access access) { return shifter.image.word(access.offset); }

u8 shifter_read_ste_register(Access access) {
    return machine_is_ste() ? shifter_read_register(access) : 0xFF;
}

u16 shifter_read_ste_register_w(Access access) {
    return machine_is_ste() ? shifter_read_register_w(access) : 0xFFFF;
}

u8 shifter_read_counter(Access access) {
    // The middle byte runs a little ahead, so that it matches a low byte that is read just after it.
    const u32 lead = access.offset == counter_mid_register ? 10 : 0;
    // With the counter at 0x12F8, a read of the middle byte sees 0x1302 and returns 0x13. A low
    // byte read 20 cycles later, 10 bytes on, is then 0x02.
    return byte_of(shifter_video_counter_at(access.stamp) + lead,
                   address_byte(access.offset, counter_high_register));
}

void shifter_write_base(Access access, u8 value) {
    shifter.image[access.offset] = value;
    set_byte(shifter.video_base_latch, address_byte(access.offset, base_high_register), value);
}

void shifter_write_base_low(Access access, u8 value) {
    if (!machine_is_ste()) return;
    shifter.image[access.offset] = value;
    set_byte(shifter.video_base_latch, 0, value);
}

void shifter_write_counter(Access access, u8 value) {
    if (!machine_is_ste()) return;
    set_byte(shifter.video_counter_base, address_byte(access.offset, counter_high_register), value);
    // On this record the renderer stops fetching from screen_copy and goes on in RAM itself, at
    // the new address.
    log_event(access.stamp, Event::video_pointer, shifter.video_counter_base & ram_mask);
}

void shifter_write_sync(Access access, u8 value) {
    const i32 stamp = access.stamp;
    const u8 mode = shifter.image[access.offset] = value & 3;
    if (shifter.is_50hz()) return;

    // A 60 Hz picture starts earlier and ends earlier, so the shifter misses its 50 Hz start or end.
    if (bottom_border_window.contains(stamp)) shifter.display_enable = shifter.bottom_border_open = true;
    if (top_border_window.contains(stamp)) shifter.display_enable = shifter.top_border_open = true;
    if (stamp / cycles_per_line == first_display_line) shifter.display_enable = true;
    if (!shifter.display_enable || mode != 0) return;

    if (at_position(stamp, {356, 372, 376, 380, 384})) {
        move_border(stamp, Event::line_end_early, &LineBorders::end, -4);
    }
    if (at_position(stamp, {388})) move_border(stamp, Event::right_border_open, &LineBorders::end, 88);
}

void shifter_write_line_offset(Access access, u8 value) {
    shifter.image[access.offset] = value;
    log_event(access.stamp, Event::line_offset, 0, value);
}

void shifter_write_palette(Access access, u8 value) {
    // Stored first, so that the word logged below joins this byte with the other one already in
    // the image.
    shifter.image[access.offset] = value;
    const u32 colour = access.offset & ~1U;
    shifter_write_palette_w({colour, access.stamp}, shifter.image.word(colour));
}

void shifter_write_palette_w(Access access, u16 value) {
    shifter.image.set_word(access.offset, value);
    // Palette offsets 0x40 to 0x5E become codes 0x00 to 0x1E, below every event code. Offset 0x44
    // gives 0x04, which the renderer halves to entry 2.
    shifter_log.append(access.stamp, access.offset & 0x1E, value);
}

void shifter_write_resolution(Access access, u8 value) {
    const i32 stamp = access.stamp;
    const u8 resolution = shifter.image[access.offset] = value & 3;
    const bool high = resolution >= 2;

    if (resolution == 1 && at_position(stamp, {24})) {
        log_event(stamp, Event::medium_res, 1);
    } else if (resolution == 0 && at_position(stamp, {32, 36, 40, 44})) {
        // The renderer turns 0, 4, 8 and 12 into a scroll of 2, 3, 0 and 1 steps of 4 pixels, but
        // only if a medium_res record came before.
        log_event(stamp, Event::low_res_shift, stamp % cycles_per_line - 32);
    } else if (high && at_position(stamp, {8, 12, 16, 24})) {
        move_border(stamp, Event::left_border_open, &LineBorders::start, -52);
    } else if (high && at_position(stamp, {164, 168, 172, 176})) {
        move_border(stamp, Event::line_cut, &LineBorders::end, -212);
    } else {
        log_event(stamp, Event::resolution, resolution);
    }
}

// The CPU sees the new byte in RAM at once, while screen_copy still shows the start of the frame
// until the record is replayed.
void screen_ram_write_byte(u32 address, u32 value, i32 stamp) {
    ram_write_byte(address, u8(value));
    log_screen_write(Event::ram_byte, address, value, stamp);
}

void screen_ram_write_word(u32 address, u32 value, i32 stamp) {
    ram_write_word(address, u16(value));
    log_screen_write(Event::ram_word, address, value, stamp);
}

void save_chunk_shifter(Bytes& out) {
    for (const u32 value : {2U, shifter.video_counter_base, shifter.video_base_latch}) {
        snap_put_u32(out, value);
    }
    for (const PixelPair colour : renderer.render_palette) snap_put_u32(out, colour);
    snap_put_bytes(out, shifter.image);
    snap_put_u32(out, renderer.render_resolution);
}

ChunkCommit load_chunk_shifter(ByteReader& in) {
    const auto version = i32(snap_get_u32(in));
    const u32 counter_base = snap_get_u32(in);
    const u32 base_latch = snap_get_u32(in);
    Palette palette;
    for (PixelPair& colour : palette) colour = snap_get_u32(in);
    RegisterImage image{};
    snap_get_bytes(in, image);
    const u32 resolution = version >= 2 ? snap_get_u32(in) : 0;

    // The chunk is read into locals, and the machine changes only when this function is run. It
    // captures by value because those locals are gone by then.
    return [=] {
        shifter.video_counter_base = counter_base;
        shifter.video_base_latch = base_latch;
        shifter.image = image;
        renderer.render_palette = renderer.palette_shadow = palette;
        // A version 1 chunk carries no resolution, so the renderer keeps the one it has.
        if (version >= 2) renderer.render_resolution = resolution;
        // What was logged in this frame belongs to the machine that the load replaces.
        shifter_log.rewind();
    };
}

}  // namespace mirvo
