// Screenshots as Truevision TGA files.
#pragma once

#include "screenshot/capture.h"

namespace mirvo {

/// Colour-mapped and run-length coded.
Bytes tga_write_rle8(const IndexedPicture& picture);

/// Uncompressed, 16 bits per pixel, with the ST's 4 bits per component.
Bytes tga_write_rgb16(const Thumbnail& image);

}  // namespace mirvo
