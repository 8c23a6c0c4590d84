// The picture that a frame is drawn into.
#pragma once

#include <cstddef>

#include "support/types.h"

namespace mirvo {

/// In low-resolution ST pixels, borders included. Each is shown as 2x2 host pixels.
constexpr int picture_width = 400;
constexpr int picture_height = 300;

/// Two R5G6B5 host pixels, the left one in the low half.
using PixelPair = u32;

constexpr PixelPair pixel_pair(u16 colour) { return colour * 0x10001U; }

/// Two host lines make one ST line. A texture has only one row for both, so its pitch is half a row, and
/// only its even lines may be used.
struct HostFrame {
    PixelPair* pixels = nullptr;
    std::ptrdiff_t pitch = 0;  ///< in pairs

    PixelPair* line(int number) const { return pixels + number * pitch; }
};

}  // namespace mirvo
