/*
 * Takes a reduced copy of the screen, counts its colours and saves it as a GIF or TGA file.
 * shot_capture_screen fills capture_image, bottom line first with 5 bits per colour component, and
 * the counting and saving functions work from that, so a capture must come first. The snapshot
 * chunk saves capture_image but loads into slot_preview_image.
 */
#include "screenshot/capture.h"

#include "screenshot/gif.h"
#include "screenshot/tga.h"
#include "support/file.h"
#include "support/text.h"
#include "video/presentation.h"

namespace mirvo {
namespace {

std::size_t bottom_up_index(int x, int y) { return (picture_height - 1 - y) * picture_width + x; }

// Keeps the top four of each component's five bits: 0x7C00 becomes 0xF00.
u16 to_rgb12(u16 rgb15) { return u16((rgb15 >> 3 & 0xF00) | (rgb15 >> 2 & 0x0F0) | (rgb15 >> 1 & 0x00F)); }

Colour to_colour(u16 rgb12) {
    // The cast to u8 drops the higher components, so 0xF80 widens to 0xFF, 0x8F and 0x0F.
    const auto widened = [](u32 nibble) { return u8(nibble << 4 | 0x0F); };
    return {widened(rgb12 >> 8), widened(rgb12 >> 4), widened(rgb12)};
}

}  // namespace

IndexedPicture shot_build_palette(const Thumbnail& image) {
    constexpr int unused = -1;
    std::vector<int> index_of(0x1000, unused);
    // Colour 0 is given entry 0 in advance, so it is not widened and counts even if the picture
    // lacks it.
    index_of[0] = 0;
    IndexedPicture picture{.palette = {Colour{}}};
    for (int y = 0; y < picture_height; ++y) {
        for (int x = 0; x < picture_width; ++x) {
            const u16 colour = to_rgb12(image[bottom_up_index(x, y)]);
            if (index_of[colour] == unused) {
                index_of[colour] = int(picture.palette.size());
                picture.palette.push_back(to_colour(colour));
            }
            // Indices above 255 wrap, so they are usable only after a check of the palette size,
            // as in shot_save_file.
            picture.indices.push_back(u8(index_of[colour]));
        }
    }
    return picture;
}

void shot_capture_screen() {
    const HostFrame frame = video_frame_for_read();
    for (int y = 0; y < picture_height; ++y) {
        for (int x = 0; x < picture_width; ++x) {
            const u16 left_pixel = u16(frame.line(2 * y)[x]);
            // Drops the lowest of six green bits, turning 0xFFFF into 0x7FFF.
            capture_image[bottom_up_index(x, y)] = (left_pixel >> 1 & 0x7FE0) | (left_pixel & 0x1F);
        }
    }
}

int shot_colour_count() { return int(shot_build_palette(capture_image).palette.size()); }

SavedScreenshot shot_save_file(bool gif_wanted) {
    const IndexedPicture picture = shot_build_palette(capture_image);
    const bool indexed = picture.palette.size() <= max_palette_size;
    const bool gif = gif_wanted && indexed;
    // With too many colours for a palette, even a wanted GIF becomes a 16-bit TGA, written from
    // the unreduced capture.
    const Bytes file = gif       ? gif_write(picture)
                       : indexed ? tga_write_rle8(picture)
                                 : tga_write_rgb16(capture_image);

    const std::string path = first_unused_name([&](int number) {
        return text("%s/Mirvo_%03d.%s", screenshots_directory, number, gif ? "gif" : "tga");
    });
    return {path, attempt(path, [&] { replace_file(path, file); })};
}

void save_chunk_shot(Bytes& out) {
    snap_put_u32(out, 1);
    snap_put_packed(out, bytes_of(capture_image));
}

ChunkCommit load_chunk_shot(ByteReader& in) {
    snap_get_u32(in);
    Bytes pixels = snap_get_packed(in, sizeof(Thumbnail));
    require(pixels.size() == sizeof(Thumbnail), "The thumbnail has the wrong size.");
    return [pixels = std::move(pixels)] {
        std::memcpy(slot_preview_image.data(), pixels.data(), pixels.size());
    };
}

}  // namespace mirvo
