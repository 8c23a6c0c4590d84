// The picture as it was when the user last left the machine, at ST resolution. The snapshot page shows it,
// screenshots are made from it, and snapshots carry it as their thumbnail.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "snapshot/stream.h"
#include "video/frame.h"

namespace mirvo {

inline constexpr const char* screenshots_directory = "shot";

constexpr std::size_t picture_pixels = picture_width * picture_height;

/// 15-bit colour with red in the high bits, the bottom row first.
using Thumbnail = std::array<u16, picture_pixels>;

inline Thumbnail capture_image;
/// The thumbnail of the snapshot that was last previewed or loaded.
inline Thumbnail slot_preview_image;

struct Colour {
    u8 red = 0, green = 0, blue = 0;
};

constexpr std::size_t max_palette_size = 256;

/// A picture as indices into its distinct 12-bit colours, the top row first.
struct IndexedPicture {
    std::vector<Colour> palette;  ///< black, then the others as they first appear
    Bytes indices;                ///< meaningless if the palette is larger than `max_palette_size`
};

IndexedPicture shot_build_palette(const Thumbnail& image);

void shot_capture_screen();
int shot_colour_count();

struct SavedScreenshot {
    std::string path;
    bool written = false;
};

/// Writes the capture under the first free name: as a GIF if that is wanted and can hold it, else as a TGA.
SavedScreenshot shot_save_file(bool gif_wanted);

// The "SHOT" snapshot chunk. It saves the capture, and loads into the preview.
void save_chunk_shot(Bytes& out);
ChunkCommit load_chunk_shot(ByteReader& in);

}  // namespace mirvo
