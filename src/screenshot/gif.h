// Screenshots as GIF87a files.
#pragma once

#include "screenshot/capture.h"

namespace mirvo {

Bytes gif_write(const IndexedPicture& picture);

}  // namespace mirvo
