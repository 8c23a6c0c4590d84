// The floppy drive's mechanical noise: five sounds, each of which names the one that follows it.
#pragma once

#include <array>
#include <optional>

#include "support/types.h"

namespace mirvo {

enum class DriveSound { motor_start, motor_loop, step, seek, motor_stop };

struct DriveNoiseState {
    std::optional<DriveSound> current;
    std::array<std::size_t, 5> positions{};  ///< a sound that was cut short goes on from there as a follower
};

inline DriveNoiseState drive_noise;

/// The sounds are synthesised on first use, the same on every run.
std::span<const i16> drive_sound_samples(DriveSound sound);

void drive_sound_play(DriveSound sound);
void drive_sound_mix(std::span<i32> mix);

}  // namespace mirvo
