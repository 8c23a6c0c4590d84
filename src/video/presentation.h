// Getting the picture onto the host's display.
//
// CPU rendering draws two host lines per ST line into an 800x600 back buffer. GPU rendering draws one row
// per ST line into an 800x300 texture, which the display stretches.
#pragma once

#include <vector>

#include "host/host.h"
#include "video/frame.h"

namespace mirvo {

struct VideoState {
    std::vector<Screen> adapters;
    DisplayMode mode;  ///< as opened; changed settings take effect with the next start
    std::vector<PixelPair> back_buffer;
    std::vector<PixelPair> texture;
    bool interlace_odd_field = false;

    const Screen& selected_adapter() const { return adapters[mode.screen]; }
};

inline VideoState video;

/// Opens the display, correcting settings that it cannot meet. False, after a message, if it has no screen.
bool video_init();
void video_shutdown();

/// The last picture drawn.
HostFrame video_frame_for_read();
/// Where to draw the next; in Interlace mode the other field each time.
HostFrame video_frame_for_write();

void video_present();
void video_clear_screen();

/// Whether presenting, instead of the sound output, holds the machine to real time.
bool video_paces_machine();

}  // namespace mirvo
