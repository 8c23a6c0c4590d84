#include "video/renderer.h"

#include <algorithm>
#include <bit>

#include "board/memory_block.h"
#include "board/settings.h"
#include "video/pixels.h"
#include "video/shifter.h"

namespace mirvo {
namespace {

using Event = ShifterEventCode;

// The part of the frame that is shown. One cycle is one low-resolution pixel.
constexpr i32 first_shown_line = 21;
constexpr i32 end_of_open_bottom = 306;
constexpr i32 first_shown_position = 56;
constexpr i32 side_border_cycles = 40;

// The shifter fetches blocks of 16 pixels, and a record takes effect between groups of 4.
constexpr i32 block_bytes = 8;
constexpr i32 block_cycles = 16;
constexpr i32 group_cycles = 4;
constexpr i32 normal_line_blocks = 20;
constexpr i32 longest_line_blocks = 24;

// A line's border tricks so far.
struct LineState {
    i32 blocks = normal_line_blocks;
    i32 border_cycles = side_border_cycles;  // of the side that is drawn next; 0 once that side is opened
    i32 skip_bytes = 0;                      // fetched beyond what is shown
    bool ended = false;
};

class FrameRenderer {
public:
    void render(HostFrame frame) {
        const i32 first = shifter.top_border_open ? first_line_of_open_top : first_display_line;
        const i32 end = shifter.bottom_border_open ? end_of_open_bottom : first_line_of_bottom_border;
        while (record_time_ < first_shown_line * cycles_per_line) replay();

        for (int row = 0; row < picture_height; ++row) {
            const i32 line = first_shown_line + row;
            beam_ = line * cycles_per_line + first_shown_position;
            pixel_ = line_buffer_.data();
            if (line >= first && line < end) {
                draw_display_line();
            } else {
                replay_overdue();
                draw_border(picture_width);
            }
            put_line(frame.line(2 * row), frame.line(2 * row + 1));
        }
    }

private:
    void put_line(PixelPair* upper, PixelPair* lower) const {
        const std::span line = std::span(line_buffer_).first<picture_width>();
        std::ranges::copy(line, upper);
        if (settings.use_texture) return;
        if (settings.software_mode == SoftwareMode::normal) std::ranges::copy(line, lower);
        if (settings.software_mode == SoftwareMode::blend) {
            std::ranges::transform(line, lower, half_brightness);
        }
    }

    void draw_display_line() {
        line_ = {};
        replay_overdue();
        refresh_shadow();

        // An open left border shows the last 4 pixels of its first block, and moves the rest of the line.
        const bool left_open = line_.border_cycles == 0;
        if (left_open) {
            draw_group(decode_block(fetch_ - block_bytes), 12);
        } else {
            draw_border(side_border_cycles);
        }
        line_.border_cycles = left_open ? side_border_cycles + group_cycles : side_border_cycles;

        const bool medium = bit(renderer.render_resolution, 0);
        for (i32 block = 0; block < std::min(line_.blocks, longest_line_blocks); ++block) {
            medium ? draw_medium_block() : draw_low_block();
            fetch_ += block_bytes;
        }

        if (line_.border_cycles != 0) {
            draw_border(line_.border_cycles);
        } else {
            const PixelIndices last = decode_block(fetch_);
            for (int first = 0; first < (left_open ? 12 : 8); first += group_cycles) draw_group(last, first);
        }

        fetch_ += (line_.skip_bytes & ~1) + 2 * renderer.line_offset;
        if (medium_switch_seen_) fetch_ += 2 * scroll_words_;
        medium_switch_seen_ = false;
    }

    void draw_border(i32 cycles) {
        const i64 end = beam_ + cycles;
        for (;; replay()) {
            const i64 count = std::max<i64>(std::min(record_time_, end) - beam_, 0);
            pixel_ = std::fill_n(pixel_, count, renderer.render_palette[0]);
            beam_ += count;
            if (beam_ == end) break;
        }
        refresh_shadow();
    }

    void draw_low_block() {
        const PixelIndices indices = decode_block(fetch_);
        if (record_time_ >= beam_ + block_cycles) return draw_pixels<block_cycles>(indices.data());
        for (int first = 0; first < block_cycles; first += group_cycles) {
            replay_one_in_group();
            draw_group(indices, first);
        }
    }

    void draw_group(const PixelIndices& indices, int first) { draw_pixels<group_cycles>(&indices[first]); }

    template <int count>
    void draw_pixels(const u8* indices) {
        PixelPair* const out = pixel_;
        out[0] = renderer.palette_shadow[indices[0]];
        for (int i = 1; i < count; ++i) out[i] = renderer.render_palette[indices[i]];
        refresh_shadow();
        pixel_ += count;
        beam_ += count;
    }

    // A block is two pairs of plane words here, and every cycle shows two pixels.
    void draw_medium_block() {
        for (const u32 byte : {0, 1, 4, 5}) {
            replay_one_in_group();
            const u8* block = fetch_pointer(fetch_);
            const auto indices = decode_medium_resolution(block[byte ^ 1], block[(byte + 2) ^ 1]);
            for (std::size_t i = 0; i < indices.size(); i += 2) {
                *pixel_++ = (renderer.render_palette[indices[i]] & 0x0000FFFF) |
                            (renderer.render_palette[indices[i + 1]] & 0xFFFF0000);
            }
            beam_ += group_cycles;
        }
    }

    // A fetch that leaves its memory wraps round.
    const u8* fetch_pointer(u32 offset) const { return fetch_memory_ + (offset & fetch_mask_); }

    PixelIndices decode_block(u32 offset) {
        const u8* block = fetch_pointer(offset);
        const auto planes = load_host<u64>(block);
        if (scroll_words_ == 0) return decode_planes(planes);

        // Each plane word moves left, and the next block's word fills it up.
        const unsigned pixels = 4 * scroll_words_;
        const u64 incoming = 0x0001'0001'0001'0001ULL * ((1U << pixels) - 1);
        const auto next = load_host<u64>(block + block_bytes);
        return decode_planes((planes << pixels & ~incoming) | (next >> (16 - pixels) & incoming));
    }

    // A plain background repeats one block all along its lines, so the last block's decoding is kept.
    PixelIndices decode_planes(u64 planes) {
        if (planes == decoded_planes_) return decoded_indices_;
        decoded_planes_ = planes;
        // Handed back as made: read back at once from the copy just stored, it would wait for that store.
        const PixelIndices indices = decode_low_resolution(planes);
        decoded_indices_ = indices;
        return indices;
    }

    // Usually one entry has changed, and copying only that keeps the copy off the store just made to it.
    static void refresh_shadow() {
        if (renderer.palette_changed == 0) return;
        for (unsigned changed = renderer.palette_changed; changed != 0; changed &= changed - 1) {
            const int entry = std::countr_zero(changed);
            renderer.palette_shadow[entry] = renderer.render_palette[entry];
        }
        renderer.palette_changed = 0;
    }

    void replay_overdue() {
        while (record_time_ < beam_) replay();
    }

    // The bus carries one write per group, so further records that are due wait for the next groups.
    void replay_one_in_group() {
        if (record_time_ < beam_ + group_cycles) replay();
    }

    void replay() {
        const TimedRegisterWrite record = *record_;
        record_time_ += (++record_)->delta;
        const u16 code = u16(record.code);
        if (code < u16(Event::video_pointer)) {
            renderer.render_palette[code / 2] = pixel_pair(palette_lut[record.value & 0xFFF]);
            renderer.palette_changed |= 1U << code / 2;
        } else if (Event(code) == Event::ram_word) {
            write_screen_word(record.value, u16(record.code >> 16));
        } else {
            replay_rare_event(Event(code), record.value, byte_of(record.code, 2));
        }
    }

    static void write_screen_byte(u32 address, u8 data) {
        screen_copy[(address - shifter.video_counter_base) % screen_window_size ^ 1] = data;
    }

    static void write_screen_word(u32 address, u16 data) {
        const u32 offset = (address - shifter.video_counter_base) % screen_window_size;
        if (offset % 2 == 0) return store_host(&screen_copy[offset], data);
        write_screen_byte(address, byte_of(data, 1));
        write_screen_byte(address + 1, byte_of(data, 0));
    }

    void replay_rare_event(Event event, u32 value, u8 data) {
        switch (event) {
        case Event::video_pointer:
            fetch_memory_ = host_ram();
            fetch_mask_ = ram_mask & ~1U;
            fetch_ = value;
            break;
        case Event::resolution: renderer.render_resolution = value & 3; break;
        case Event::right_border_open:
            if (!line_.ended) open_side(28);
            break;
        case Event::left_border_open:
            open_side(2);
            fetch_ += block_bytes;
            break;
        case Event::line_cut: end_line_early(106); break;
        case Event::line_end_early: end_line_early(2); break;
        case Event::line_offset: renderer.line_offset = machine_is_ste() ? i8(data) : 0; break;
        case Event::ram_byte: write_screen_byte(value, data); break;
        case Event::medium_res:
            renderer.render_resolution = 1;
            medium_switch_seen_ = true;
            break;
        case Event::low_res_shift:
            renderer.render_resolution = 0;
            scroll_words_ = medium_switch_seen_ ? (value / 4 - 2) % 4 : 0;
            fetch_ -= 2 * scroll_words_;
            break;
        default: break;
        }
    }

    void open_side(i32 hidden_bytes) {
        line_.blocks += 2;
        line_.skip_bytes += hidden_bytes;
        line_.border_cycles = 0;
    }

    void end_line_early(i32 bytes) {
        line_.skip_bytes -= bytes;
        line_.ended = true;
    }

    i64 beam_ = 0;
    const TimedRegisterWrite* record_ = shifter_log.records.data();
    i64 record_time_ = record_->delta;

    const u8* fetch_memory_ = screen_copy.data();
    u32 fetch_mask_ = screen_window_size - 1;
    u32 fetch_ = 0;

    LineState line_;
    bool medium_switch_seen_ = false;
    u32 scroll_words_ = 0;  // the hardware scroll, in steps of 4 pixels

    u64 decoded_planes_ = 0;
    PixelIndices decoded_indices_{};  // of decoded_planes_: all colour 0

    // A line whose tricks do not add up can come out too long; only its start is shown.
    alignas(64) std::array<PixelPair, cycles_per_line> line_buffer_{};
    PixelPair* pixel_ = nullptr;
};

}  // namespace

void shifter_render_frame(HostFrame frame) {
    shifter_log.mark_end();
    FrameRenderer().render(frame);
    renderer.frame_is_50hz = shifter.is_50hz();
}

}  // namespace mirvo
