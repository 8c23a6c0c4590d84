// From the ST's colour words and bitplanes to host pixels.
#pragma once

#include <array>
#include <bit>

#include "video/frame.h"

namespace mirvo {

/// R5G6B5 for each 12-bit ST colour. The STE added its fourth bit per component above the STFM's three,
/// although it is the least significant.
inline constexpr auto palette_lut = [] {
    const auto intensity = [](u32 field) { return (field & 7) << 1 | (field >> 3 & 1); };
    std::array<u16, 0x1000> table{};
    for (u32 colour = 0; colour < table.size(); ++colour) {
        table[colour] =
            u16(intensity(colour >> 8) << 12 | intensity(colour >> 4) << 7 | intensity(colour) << 1);
    }
    return table;
}();

/// Spreads the eight pixels of one plane's byte over eight bytes, the leftmost in the lowest.
inline constexpr auto plane_expand = [] {
    std::array<u64, 256> table{};
    for (u32 byte = 0; byte < table.size(); ++byte) {
        for (unsigned pixel = 0; pixel < 8; ++pixel) table[byte] |= u64{bit(byte, 7 - pixel)} << 8 * pixel;
    }
    return table;
}();

/// The colour indices of 16 pixels.
using PixelIndices = std::array<u8, 16>;

/// Decodes four plane words, plane 0 in the low bits.
inline PixelIndices decode_low_resolution(u64 planes) {
    std::array<u64, 2> halves{};
    for (unsigned plane = 0; plane < 4; ++plane) {
        halves[0] |= plane_expand[u8(planes >> (16 * plane + 8))] << plane;
        halves[1] |= plane_expand[u8(planes >> 16 * plane)] << plane;
    }
    return std::bit_cast<PixelIndices>(halves);
}

/// Decodes eight pixels from a byte of each of the two planes.
inline std::array<u8, 8> decode_medium_resolution(u8 plane0, u8 plane1) {
    return std::bit_cast<std::array<u8, 8>>(plane_expand[plane0] | plane_expand[plane1] << 1);
}

constexpr PixelPair half_brightness(PixelPair pair) { return pair >> 1 & 0x7BEF7BEF; }

}  // namespace mirvo
