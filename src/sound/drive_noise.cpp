/*
 * Synthesises the floppy drive's sounds and adds the current one to the mix. `drive_sound_samples`
 * builds all of them once through `sample_of`; `drive_sound_play` picks one, and `drive_sound_mix`
 * plays it and then its follower, until the drive falls silent after `motor_stop`. Both work on
 * `drive_noise`, which keeps a position for each sound.
 */
#include "sound/drive_noise.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/host.h"

namespace mirvo {
namespace {

// In samples, in the order of `DriveSound`. The loop must stay the longest, since its length sizes
// the storage for each sound.
constexpr std::array<int, 5> lengths{17'420, 43'252, 2'211, 13'539, 13'182};
constexpr int loop_length = lengths[int(DriveSound::motor_loop)];

double sine(double turns) { return std::sin(2 * std::numbers::pi * turns); }

// The same value from -1 to 1 for the same index.
double grain(u32 index) {
    u32 hash = index * 0x9E3779B1;
    hash = (hash ^ hash >> 15) * 0x2C1B3C6D;
    return i32(hash ^ hash >> 13) / 2'147'483'648.0;
}

// The spindle's hum, and the disk brushing its liner once per turn. Every part repeats a whole number of
// times in the loop, so it joins itself without a click, and the other sounds can join it at time 0.
double motor(int time) {
    // The second remainder brings negative times into the loop: -17,420 becomes 25,832.
    const int at = (time % loop_length + loop_length) % loop_length;
    const double loops = double(at) / loop_length;
    double rustle = 0;
    for (int i = 0; i < 6; ++i) rustle += grain((at + i) % loop_length) / 6;
    const double hum = 150 * sine(59 * loops) + 70 * sine(118 * loops) + 30 * sine(353 * loops);
    return hum + 200 * rustle * (1 + 0.6 * sine(5 * loops));
}

// The stepper's knock, ringing out in the drive's case.
double knock(int time) {
    const double seconds = double(time) / sample_rate;
    return 1500 * std::exp(-seconds * 220) * (sine(620 * seconds) + 0.5 * sine(1730 * seconds));
}

double sample_of(DriveSound sound, int time) {
    constexpr int samples_per_step = 265;
    const int length = lengths[int(sound)];
    const double progress = double(time) / length;
    // The time is counted back from the sound's end, so the sample after its last would be
    // `motor(0)`, where the loop begins.
    const double leading_into_loop = motor(time - length);
    switch (sound) {
    case DriveSound::motor_start: return std::sqrt(progress) * leading_into_loop + 0.3 * knock(time);
    case DriveSound::motor_loop: return leading_into_loop;
    case DriveSound::step: return leading_into_loop + knock(time);
    case DriveSound::seek:
        // A new knock starts every 265 samples, and the knocks fade out over the last twelfth of
        // the sound.
        return leading_into_loop + 0.8 * knock(time % samples_per_step) * std::min(1.0, 12 * (1 - progress));
    // The motor's time passes ever more slowly, so the pitch sinks as the volume does: the 13,182
    // samples cover only the first 6,591 of the motor.
    case DriveSound::motor_stop: return (1 - progress) * motor(int(time * (1 - progress / 2)));
    }
    return 0;
}

std::optional<DriveSound> follower_of(DriveSound sound) {
    if (sound == DriveSound::motor_stop) return {};
    return DriveSound::motor_loop;
}

}  // namespace

std::span<const i16> drive_sound_samples(DriveSound sound) {
    static const auto sounds = [] {
        std::array<std::array<i16, loop_length>, lengths.size()> made{};
        for (std::size_t which = 0; which < made.size(); ++which) {
            for (int time = 0; time < lengths[which]; ++time) {
                made[which][time] = i16(sample_of(DriveSound(which), time));
            }
        }
        return made;
    }();
    return std::span(sounds[int(sound)]).first(lengths[int(sound)]);
}

void drive_sound_play(DriveSound sound) {
    drive_noise.current = sound;
    drive_noise.positions[int(sound)] = 0;
}

void drive_sound_mix(std::span<i32> mix) {
    while (drive_noise.current && !mix.empty()) {
        const DriveSound sound = *drive_noise.current;
        std::size_t& position = drive_noise.positions[int(sound)];
        const std::span rest = drive_sound_samples(sound).subspan(position);
        const std::size_t count = std::min(rest.size(), mix.size());
        for (std::size_t i = 0; i < count; ++i) mix[i] += rest[i];
        mix = mix.subspan(count);
        position += count;
        // A sound may end inside the buffer, and its follower fills the rest: with 500 samples
        // left and 735 wanted, the follower adds 235.
        if (count == rest.size()) {
            position = 0;
            drive_noise.current = follower_of(sound);
        }
    }
}

}  // namespace mirvo
