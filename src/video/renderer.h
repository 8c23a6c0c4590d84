// Draws a whole frame when it is over, by replaying the shifter's log against a simulated beam. A palette
// change, a border trick or a write to the screen thus shows at the cycle at which it was made.
#pragma once

#include <array>

#include "video/frame.h"

namespace mirvo {

using Palette = std::array<PixelPair, 16>;

/// What the renderer keeps from frame to frame.
struct RendererState {
    Palette render_palette{};
    /// Lags behind `render_palette`: the first pixel after a change still shows the old colour.
    Palette palette_shadow{};
    u16 palette_changed = 0xFFFF;  ///< the entries that `palette_shadow` has yet to take
    u32 render_resolution = 0;     ///< bit 0: medium
    i32 line_offset = 0;           ///< STE: words skipped after each line
    bool frame_is_50hz = true;
};

inline RendererState renderer;

void shifter_render_frame(HostFrame frame);

inline void shifter_reset_line_offset() { renderer.line_offset = 0; }

}  // namespace mirvo
