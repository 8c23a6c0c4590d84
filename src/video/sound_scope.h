// An oscilloscope trace of the last frame's sound, drawn over the picture.
#pragma once

#include "video/frame.h"

namespace mirvo {

void draw_sound_scope(HostFrame frame, std::span<const i16> samples);

}  // namespace mirvo
