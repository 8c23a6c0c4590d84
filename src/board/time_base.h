// All emulated time is counted in processor cycles from the start of the current frame.
#pragma once

#include "snapshot/stream.h"

namespace mirvo {

constexpr i32 cpu_clock = 8'021'247;
constexpr i32 cycles_per_line = 512;
constexpr i32 lines_per_frame = 313;  ///< at 50 Hz and at 60 Hz alike
constexpr i32 cycles_per_frame = lines_per_frame * cycles_per_line;

/// How far an event that nobody serves can fall behind, about two seconds.
constexpr i32 max_lag = 1 << 24;
/// How far ahead an event can lie.
constexpr i32 max_lead = 1 << 30;

/// Carries a pending time into the next frame. One that lags too far skips the frame instead, which keeps
/// its position within the line.
inline void move_back_one_frame(i32& time) {
    if (time - cycles_per_frame >= -max_lag) time -= cycles_per_frame;
}

inline void snap_check_time(i32 time) { snap_check_range(time, -max_lag, max_lead); }

}  // namespace mirvo
