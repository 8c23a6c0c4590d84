// Stopwatches for the host time that a frame takes.
#pragma once

#include "host/host.h"

namespace mirvo {

struct ProfileTimer {
    Duration begin{};
    Duration sum{};
    int count = 0;
    float average_ms = 0;  ///< over the last completed run of 50 intervals
};

struct ProfileTimers {
    ProfileTimer total, graphics, sound;
};

inline ProfileTimers profile_timers;

void profile_begin(ProfileTimer& timer);
void profile_end(ProfileTimer& timer);

/// Puts the averages into their on-screen line.
void profile_show();

}  // namespace mirvo
