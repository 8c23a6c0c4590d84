/*
 * Averages measured intervals in runs of 50 and formats the results for the on-screen line. Each
 * profile_end() needs its own profile_begin() on the same timer.
 */
#include "video/profile.h"

#include <cstdio>

#include "video/osd.h"

namespace mirvo {

void profile_begin(ProfileTimer& timer) { timer.begin = host.clock->now(); }

void profile_end(ProfileTimer& timer) {
    constexpr int run_length = 50;
    timer.sum += host.clock->now() - timer.begin;
    // Until a run is complete the previous average stands; a sum of 1000 ms then gives 20 ms.
    if (++timer.count < run_length) return;
    timer.average_ms = std::chrono::duration<float, std::milli>(timer.sum).count() / run_length;
    timer.sum = {};
    timer.count = 0;
}

void profile_show() {
    const float total = profile_timers.total.average_ms;
    const float graphics = profile_timers.graphics.average_ms;
    const float sound = profile_timers.sound.average_ms;
    std::array<char, 64> line{};  // on the stack, because a frame must not allocate
    std::snprintf(line.data(), line.size(), "T:%.02f C:%.02f G:%.02f S:%.02f", total,
                  total - (graphics + sound), graphics, sound);
    osd_set_text(osd_profile_line, line.data());
}

}  // namespace mirvo
