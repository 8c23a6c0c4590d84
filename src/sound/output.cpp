/*
 * Feeds sound to the device's ring buffer and paces the emulation by it. `dsound_write` waits
 * until the play cursor has left enough room, then writes behind it. If there is no device or it
 * has stalled, the pacer waits for as long as the samples would have played, and they are dropped.
 * The state is in `dsound_output`, which starting and stopping reset.
 */
#include "sound/output.h"

#include <algorithm>
#include <utility>

#include "board/settings.h"

namespace mirvo {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t ring_samples = SoundDevice::ring_samples;

// A device whose cursor has not moved for this long has stalled.
constexpr Duration stall_timeout = 250ms;

Duration playing_time(std::size_t samples) { return Duration(1s) * i64(samples) / sample_rate; }

// If `to` is the smaller, the unsigned difference wraps, which comes out right only for a ring
// size that is a power of two.
std::size_t distance(std::size_t from, std::size_t to) { return (to - from) % ring_samples; }

std::size_t room_behind(std::size_t cursor) {
    const std::size_t room = distance(dsound_output.write_position, cursor);
    // Equal positions mean either an empty ring or a full one, and `ring_full` tells which.
    return room == 0 && !dsound_output.ring_full ? ring_samples : room;
}

// False if the device has stalled.
bool wait_for_room(std::size_t count) {
    SoundOutput& output = dsound_output;
    std::size_t cursor = host.sound->play_cursor();
    // The cursor still stands where the last wait gave up, so the full timeout is not spent on
    // every write.
    if (output.stalled_at == cursor) return false;
    output.stalled_at.reset();

    for (const Duration give_up = host.clock->now() + stall_timeout; room_behind(cursor) < count;) {
        if (host.clock->now() >= give_up) {
            output.stalled_at = cursor;
            return false;
        }
        // At least 1 ms, so that a tiny shortage does not become a busy loop.
        host.clock->sleep(std::max<Duration>(playing_time(count - room_behind(cursor)), 1ms));
        cursor = host.sound->play_cursor();
    }
    // The write that follows will then bring the write position up to the cursor.
    output.ring_full = room_behind(cursor) == count;
    return true;
}

}  // namespace

void dsound_init() {
    dsound_output = {.ready = host.sound->open(settings.sound_sticky_focus)};
    if (!dsound_output.ready) {
        host.boxes->show("Audio Error", "Unable to create Direct Sound device.", Icon::none);
    }
}

void dsound_shutdown() {
    if (dsound_output.ready) host.sound->close();
    dsound_output = {};
}

void dsound_restart() {
    if (dsound_output.ready) host.sound->restart();
    // `playing` is set even without a device, so that `dsound_write` still keeps time.
    dsound_output = {.ready = dsound_output.ready, .playing = true};
}

void dsound_stop() {
    if (dsound_output.ready) host.sound->stop();
    dsound_output.playing = false;
}

void dsound_write(std::span<const i16> samples, bool wait) {
    SoundOutput& output = dsound_output;
    if (wait && output.playing && !(output.ready && wait_for_room(samples.size()))) {
        output.pacer.wait(playing_time(samples.size()));
        return;
    }
    if (!output.ready) return;
    host.sound->write(output.write_position, samples);
    output.write_position = (output.write_position + samples.size()) % ring_samples;
}

std::size_t dsound_samples_played() {
    if (!dsound_output.ready) return sample_rate / 50;
    const std::size_t cursor = host.sound->play_cursor();
    // The first call after a restart has no earlier cursor and returns 0.
    return distance(std::exchange(dsound_output.last_play_cursor, cursor).value_or(cursor), cursor);
}

}  // namespace mirvo
