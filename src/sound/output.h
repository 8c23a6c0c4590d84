// The way out for the sound: a ring that the device plays round and round.
//
// Each frame is written just behind the play cursor. Waiting for that room is what holds the machine to
// real time. Without a device, or while it stands still, the clock does that instead.
#pragma once

#include <optional>

#include "host/pacer.h"

namespace mirvo {

struct SoundOutput {
    bool ready = false;  ///< there is a device
    bool playing = false;
    std::size_t write_position = 0;
    bool ring_full = false;                       ///< tells a full ring from an empty one
    std::optional<std::size_t> last_play_cursor;  ///< for dsound_samples_played()
    std::optional<std::size_t> stalled_at;        ///< where the cursor has stopped moving
    Pacer pacer;
};

inline SoundOutput dsound_output;

/// Opens the device. If it cannot, says so; the program then runs silently.
void dsound_init();
void dsound_shutdown();

void dsound_restart();
void dsound_stop();

/// Hands the samples to the device. With `wait`, while the sound is on, it first sleeps until the ring has
/// room or, without a device or with one that has stalled, sleeps for as long as they play and drops them.
void dsound_write(std::span<const i16> samples, bool wait);

/// Samples played since the last call.
std::size_t dsound_samples_played();

}  // namespace mirvo
