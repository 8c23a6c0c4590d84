/*
 * Spreads the samples over the picture's columns and joins neighbouring heights with vertical
 * strokes, so that the trace has no gaps.
 */
#include "video/sound_scope.h"

#include <algorithm>

namespace mirvo {

void draw_sound_scope(HostFrame frame, std::span<const i16> samples) {
    constexpr int baseline = 149;  // in ST lines
    if (samples.size() < 8) return;

    const std::size_t step = (samples.size() << 16) / picture_width;
    const auto height_at = [&](int column) {
        return baseline - (samples[std::min(column * step >> 16, samples.size() - 1)] >> 8);
    };
    for (int column = 0; column < picture_width; ++column) {
        frame.line(2 * baseline)[column] = pixel_pair(0xFF00);
        const auto [top, bottom] = std::minmax({height_at(column), height_at(column + 1)});
        for (int y = top; y <= bottom; ++y) frame.line(2 * y)[column] = pixel_pair(0xFFFF);
    }
}

}  // namespace mirvo
