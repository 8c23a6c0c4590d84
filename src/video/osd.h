// Lines of text over the picture. They are drawn, blink and expire only while profiling is displayed.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "host/host.h"
#include "video/frame.h"

namespace mirvo {

struct OsdMessage {
    bool active = false;
    std::string text;
    std::optional<Duration> expire;
    bool blink = false;
};

inline std::array<OsdMessage, 8> osd_messages;

// Start-up takes these two lines for good.
constexpr int osd_floppy_line = 0;
constexpr int osd_profile_line = 1;

/// Takes the first free line, or line 0 if there is none, and returns its number. Without a duration, or
/// with a negative one, the message stays until it is removed.
int osd_add(std::string_view message, std::optional<Duration> duration = {}, bool blink = false);

/// These two do nothing to a line that is not in use.
void osd_set_text(int line, std::string_view message);
void osd_remove(int line);

void osd_draw_all(HostFrame frame);

}  // namespace mirvo
