// Sums the three sources of a frame's sound, filters the sum and limits it to 16 bits.
#pragma once

#include <array>

#include "host/host.h"

namespace mirvo {

constexpr std::size_t max_frame_samples = SoundDevice::ring_samples;

struct MixerState {
    std::array<i32, max_frame_samples> mix_buffer{};
    std::array<i16, max_frame_samples> sound_out{};
    std::size_t sound_out_count = 0;
    std::array<i32, 2> lowpass_history{};  ///< the last two samples before filtering, the older first

    std::span<const i16> output() const { return {sound_out.data(), sound_out_count}; }
};

inline MixerState mixer;

/// Makes `count` samples, from 1 to `max_frame_samples`, out of the frame that has just ended.
std::span<const i16> sound_mix_frame(std::size_t count);

void sound_lowpass(std::span<i32> samples);

}  // namespace mirvo
