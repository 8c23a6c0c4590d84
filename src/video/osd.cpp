/*
 * Manages a fixed set of text lines and draws them over the picture in 8x8 glyphs. A line's index
 * in osd_messages is both the handle that osd_add() returns and its vertical position.
 * osd_draw_all() also retires expired messages, so time limits take effect only when it runs.
 */
#include "video/osd.h"

#include <algorithm>

namespace mirvo {
namespace {

constexpr int glyph_size = 8;
constexpr u8 first_glyph = ' ';
constexpr std::size_t longest_text = 138;

#define GLYPH(rows) rows,
// One 64-bit word per glyph, for the characters 32 (space) to 126.
constexpr std::array<u64, 95> osd_font{
#include "video/font.inc"
};
#undef GLYPH

bool in_use(int line) { return line >= 0 && line < std::ssize(osd_messages) && osd_messages[line].active; }

void draw_glyph(u8 character, HostFrame frame, int x, int y) {
    // Characters below the space wrap round to a huge index, so the one test rejects both ends.
    const auto index = std::size_t(character - first_glyph);
    if (index >= osd_font.size()) return;
    for (int row = 0; row < glyph_size; ++row) {
        // The top row is in the highest byte: row 0 shifts by 56, row 7 by 0.
        const u8 bits = u8(osd_font[index] >> 8 * (glyph_size - 1 - row));
        for (int column = 0; column < glyph_size; ++column) {
            if (bit(bits, glyph_size - 1 - column)) {
                // Doubling the row reaches only even host lines, as a texture frame requires.
                frame.line(2 * (y + row))[x + column] = pixel_pair(0xFFFF);
            }
        }
    }
}

void osd_draw_line(int line, HostFrame frame) {
    int x = glyph_size;
    for (const char character : osd_messages[line].text) {
        // Starting at 8, 49 glyphs fit into 400 pixels; the rest is cut off.
        if (x >= picture_width) return;
        draw_glyph(character, frame, x, line * glyph_size);
        x += glyph_size;
    }
}

}  // namespace

int osd_add(std::string_view message, std::optional<Duration> duration, bool blink) {
    const auto unused = std::ranges::find(osd_messages, false, &OsdMessage::active);
    const int line = unused == osd_messages.end() ? 0 : int(unused - osd_messages.begin());
    // Replacing the whole entry also clears the old text and expiry.
    OsdMessage& added = osd_messages[line] = {.active = true, .blink = blink};
    if (duration && *duration >= Duration::zero()) added.expire = host.clock->now() + *duration;
    added.text.reserve(longest_text);  // so that changing it during a frame never allocates
    osd_set_text(line, message);
    return line;
}

void osd_set_text(int line, std::string_view message) {
    if (in_use(line)) osd_messages[line].text = message.substr(0, longest_text);
}

void osd_remove(int line) {
    if (in_use(line)) osd_messages[line].active = false;
}

void osd_draw_all(HostFrame frame) {
    const Duration now = host.clock->now();
    // All blinking lines share this phase: shown at 100 ms, hidden at 200 ms.
    const bool blinked_off = now / std::chrono::milliseconds(128) % 2 != 0;
    for (int line = 0; line < std::ssize(osd_messages); ++line) {
        OsdMessage& message = osd_messages[line];
        if (!message.active) continue;
        if (!(message.blink && blinked_off)) osd_draw_line(line, frame);
        // Tested after drawing, so even a zero duration gets one pass.
        if (message.expire && now >= *message.expire) message.active = false;
    }
}

}  // namespace mirvo
