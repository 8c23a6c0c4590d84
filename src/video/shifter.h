// The video shifter's registers, page 0xFF82.
//
// Nothing here draws. A write is stored, so that it reads back, and logged for the renderer. Only the
// border tricks are decided at once, from the cycle of the write, because the video counter and Timer B
// depend on them before the frame ends.
#pragma once

#include "board/registers.h"
#include "board/time_base.h"
#include "board/timed_write_log.h"
#include "snapshot/stream.h"

namespace mirvo {

/// The low 16 bits of a log record's code. Codes below `video_pointer` are palette offsets.
enum class ShifterEventCode : u16 {
    video_pointer = 0x20,      ///< value: the RAM offset at which the fetch goes on
    resolution = 0x22,         ///< value: the resolution
    right_border_open = 0x24,  ///< 44 bytes more in this line
    left_border_open = 0x26,   ///< 26 bytes more
    line_cut = 0x28,           ///< 106 bytes fewer
    line_end_early = 0x2A,     ///< 2 bytes fewer
    line_offset = 0x2C,        ///< the code's high half: words to skip after each line
    ram_byte = 0x2E,           ///< the code's high half: the data; value: its address
    ram_word = 0x30,
    medium_res = 0x32,     ///< the first switch of a hardware scroll
    low_res_shift = 0x34,  ///< the second; value: its cycle, counted from the earliest possible
};

constexpr i32 first_display_line = 63;
constexpr i32 first_line_of_open_top = 34;
constexpr i32 first_line_of_bottom_border = 263;

/// The positions within a line between which the shifter fetches, one byte every two cycles.
struct LineBorders {
    i32 start = 96;
    i32 end = 416;
};

/// How far the last reading of the video counter got, so that the next can go on from there.
struct VideoCounterState {
    i32 time = 0;
    u32 counter_offset = 0;
};

struct ShifterState {
    RegisterImage image{};
    u32 video_base_latch = 0;    ///< as written; takes effect with the next frame
    u32 video_counter_base = 0;  ///< where this frame's picture starts

    // Cleared with every frame.
    bool display_enable = false;
    bool top_border_open = false;
    bool bottom_border_open = false;
    std::array<LineBorders, lines_per_frame> line_borders{};
    VideoCounterState counter;

    bool is_50hz() const { return bit(image[0x0A], 1); }
};

inline ShifterState shifter;
inline TimedWriteLog<80'000> shifter_log;

constexpr u32 screen_window_size = 0x10000;

/// The screen memory as it was when the frame began. The padding is for a fetch from its last bytes.
alignas(64) inline std::array<u8, screen_window_size + 16> screen_copy;

/// Latches the video base, copies the screen memory and empties the log.
void shifter_begin_frame();

/// The address that the shifter is fetching from, as a read at `stamp` sees it.
u32 shifter_video_counter_at(i32 stamp);

/// Clears the video base, the resolution and the line offset; the picture is low resolution from `stamp` on.
void shifter_reset(i32 stamp);

// Register handlers.
u8 shifter_read_register(Access access);
u16 shifter_read_register_w(Access access);
u8 shifter_read_ste_register(Access access);
u16 shifter_read_ste_register_w(Access access);
u8 shifter_read_counter(Access access);
void shifter_write_base(Access access, u8 value);
void shifter_write_base_low(Access access, u8 value);
void shifter_write_counter(Access access, u8 value);
void shifter_write_sync(Access access, u8 value);
void shifter_write_line_offset(Access access, u8 value);
void shifter_write_palette(Access access, u8 value);
void shifter_write_palette_w(Access access, u16 value);
void shifter_write_resolution(Access access, u8 value);

// The handlers of the window that follows the screen through RAM.
void screen_ram_write_byte(u32 address, u32 value, i32 stamp);
void screen_ram_write_word(u32 address, u32 value, i32 stamp);

// The "SHFT" snapshot chunk, which also carries the renderer's palette and resolution.
void save_chunk_shifter(Bytes& out);
ChunkCommit load_chunk_shifter(ByteReader& in);

}  // namespace mirvo
