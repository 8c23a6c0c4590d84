/*
 * Builds TGA files in memory from a screenshot, either colour-mapped and run-length coded or as
 * plain 16-bit pixels. Both writers start with `header`, where the palette size picks the format.
 * An indexed picture is turned upside down here, while a `Thumbnail` is already in file order.
 */
#include "screenshot/tga.h"

#include <algorithm>

namespace mirvo {
namespace {

constexpr std::size_t longest_packet = 128;
constexpr u8 run_packet = 0x80;

// Without a palette the file is true-colour. Either way its bottom row comes first.
Bytes header(std::size_t palette_size) {
    const bool mapped = palette_size != 0;
    Bytes file{0, u8(mapped), u8(mapped ? 9 : 2), 0, 0};
    put_le16(file, palette_size);
    file.push_back(mapped ? 24 : 0);
    for (const int value : {0, 0, picture_width, picture_height}) put_le16(file, value);
    file.push_back(mapped ? 8 : 16);
    file.push_back(0);
    return file;
}

// The low seven bits of a packet's head hold its count less one, so long stretches are split: a
// run of 300 becomes 128, 128 and 44, with heads 0xFF, 0xFF and 0xAB.
void put_packets(Bytes& file, ByteView indices, bool as_run) {
    while (!indices.empty()) {
        const std::size_t count = std::min(indices.size(), longest_packet);
        file.push_back(u8((as_run ? run_packet : 0) | (count - 1)));
        put_bytes(file, indices.first(as_run ? 1 : count));
        indices = indices.subspan(count);
    }
}

}  // namespace

Bytes tga_write_rle8(const IndexedPicture& picture) {
    Bytes file = header(picture.palette.size());
    for (const Colour& colour : picture.palette) {
        put_bytes(file, std::array{colour.blue, colour.green, colour.red});
    }

    Bytes indices;
    for (int y = picture_height - 1; y >= 0; --y) {
        put_bytes(indices, ByteView(picture.indices).subspan(y * picture_width, picture_width));
    }
    auto singles = indices.cbegin();
    for (auto run = singles; run != indices.cend();) {
        const auto end = std::find_if(run, indices.cend(), [&](u8 index) { return index != *run; });
        // Lone pixels wait from `singles` on until a longer run or the end of the picture flushes
        // them. A B B C becomes 00 A, 81 B, 80 C, the last pixel being a run of one.
        if (end - run > 1 || end == indices.cend()) {
            put_packets(file, {singles, run}, false);
            put_packets(file, {run, end}, true);
            singles = end;
        }
        run = end;
    }
    return file;
}

Bytes tga_write_rgb16(const Thumbnail& image) {
    constexpr u16 top_four_bits = 0b0'11110'11110'11110;
    Bytes file = header(0);
    for (const u16 pixel : image) put_le16(file, pixel & top_four_bits);
    return file;
}

}  // namespace mirvo
