/*
 * Replays a frame's register writes against RAM and turns them into samples. The write handlers
 * put a value in the image and log it with its time; `dma_sound_run_until` later steps to each
 * write or sample in turn and calls `apply_write` or `make_sample`. Register reads,
 * `dma_sound_playing` and the end of the frame drive it forward. Mixing has to come after the end
 * of a frame and before the next begins, which empties the sample buffer and the log.
 */
#include "sound/dma_sound.h"

#include <algorithm>

#include "board/memory_block.h"
#include "board/time_base.h"

namespace mirvo {
namespace {

// Offsets in the page. Each address has three registers, of which the high one is named.
constexpr u32 control = 0x01;
constexpr u32 start_address = 0x03;
constexpr u32 counter_address = 0x09;
constexpr u32 end_address = 0x0F;
constexpr u32 mode = 0x21;
constexpr u32 microwire_data = 0x23;
constexpr u32 microwire_mask = 0x25;

constexpr u8 play = 0x01;
constexpr u8 repeat = 0x02;
constexpr u8 mono = 0x80;

constexpr u32 address_bits = 0x3FFFFE;
// Indexed by the low two bits of the mode register, the slowest rate first. `dac_chunk_load` takes
// its limits from the two ends, so the order matters.
constexpr std::array<u32, 4> dma_sound_cycles_per_sample{1227, 640, 320, 160};

DmaSoundState& state = dma_sound_state;

bool playing() { return (state.image[control] & play) != 0; }

bool belongs_to(u32 offset, u32 address) { return offset >= address && offset <= address + 4; }

// Stores one byte of an address, and returns the whole address.
u32 write_address_byte(u32 offset, u32 address, u8 value) {
    state.image[offset] = value & byte_of(address_bits, address_byte(offset, address));
    return (state.image[address] << 16 | state.image[address + 2] << 8 | state.image[address + 4]) &
           address_bits;
}

// Also shows the position in the counter registers, high byte first. Bit 0 is hidden there, as
// mono playback can stand on an odd byte: 0x12345 reads as 01 23 44.
void move_to(u32 position) {
    state.position = position & ram_mask;
    for (u32 i = 0; i < 3; ++i) {
        state.image[counter_address + 2 * i] = byte_of(position & address_bits, 2 - i);
    }
}

void send_microwire(u32 command) {
    // Settings above 20 count as 20, and 0 to 20 become 0 to 128: 10 gives 64.
    const i32 volume = i32(std::min(command & 0x1F, 20U) * 128 / 20);
    if ((command & 0x540) == 0x540) state.volume_left = volume;
    if ((command & 0x540) == 0x500) state.volume_right = volume;
}

void apply_write(const TimedRegisterWrite& write) {
    // A word write carries the even offset, but its low byte belongs to the odd register. The
    // counter registers match no branch below, so writing to them does not move the playback.
    const u32 offset = write.code | 1;
    const u8 byte = u8(write.value);
    if (offset == control) {
        state.image[control] = byte & (play | repeat);
        if (playing()) move_to(state.frame_start);
    } else if (belongs_to(offset, start_address)) {
        state.frame_start = write_address_byte(offset, start_address, byte);
        // During playback a new start address waits until `make_sample` reaches the end of the
        // buffer.
        if (!playing()) move_to(state.frame_start);
    } else if (belongs_to(offset, end_address)) {
        state.frame_end = write_address_byte(offset, end_address, byte);
    } else if (offset == mode) {
        state.image[mode] = byte & (mono | 3);
        state.cycles_per_sample = dma_sound_cycles_per_sample[byte & 3];
        // The phase must not exceed the new length, or the unsigned subtraction in the replay
        // would wrap. At 500 cycles of 640, a change to 160 makes it 160, and a sample is due at
        // once.
        state.sample_phase = std::min(state.sample_phase, state.cycles_per_sample);
    } else if (offset == microwire_data || offset == microwire_mask) {
        state.image.set_word(offset - 1, write.value);
        if (offset == microwire_data) send_microwire(write.value);
    }
}

void make_sample() {
    if (state.frame_sample_count == state.frame_samples.size()) return;
    u32 position = state.position;
    const auto next_byte = [&] { return i8(ram_read_byte(position++)); };

    i32 sample = 0;
    if (playing()) {
        const bool is_mono = (state.image[mode] & mono) != 0;
        // Stereo adds both channels into one value: 100 on the left and -50 on the right, at
        // volume 128, give 6,400. Mono ignores the volumes.
        sample = next_byte() * (is_mono ? 128 : state.volume_left);
        if (!is_mono) sample += next_byte() * state.volume_right;
        // The end address is exclusive. The position returns to the start even if playback stops
        // here.
        if ((position & ram_mask) == state.frame_end) {
            position = state.frame_start;
            if ((state.image[control] & repeat) == 0) state.image[control] &= ~play;
        }
    }
    move_to(position);
    // Silence is stored too, so that a sample's index keeps its place in the frame.
    state.frame_samples[state.frame_sample_count++] = sample;
}

// The record that the replay waits for keeps in its delta the cycles that are still to go.
void dma_sound_run_until(u32 time) {
    if (time < state.replay_time) return;
    // A loaded phase has not been checked against the rate. Equality is legal: a sample is due,
    // but a write came first.
    if (state.sample_phase > state.cycles_per_sample) state.sample_phase = 0;
    do {
        TimedRegisterWrite& write = dma_sound_log.records[state.replay_cursor];
        const auto to_write = u32(write.delta);
        const u32 to_sample = state.cycles_per_sample - state.sample_phase;
        const u32 step = std::min({time - state.replay_time, to_write, to_sample});
        state.replay_time += step;
        state.sample_phase += step;
        write.delta = i32(to_write - step);

        // A write goes before a sample that is due in the same cycle. From time and phase 0, at
        // 160 cycles per sample, one write after 100 cycles and a target of 400 give steps of 100,
        // 60, 160 and 80, and leave the phase at 80.
        if (step == to_write) {
            apply_write(write);
            ++state.replay_cursor;
        } else if (step == to_sample) {
            state.sample_phase = 0;
            make_sample();
        }
    } while (state.replay_time != time);
}

void log_write(Access access, u16 value) {
    dma_sound_log.append(access.stamp, access.offset, value);
    dma_sound_log.mark_end();
}

void rewind_log() {
    dma_sound_log.rewind();
    state.replay_cursor = 0;
}

}  // namespace

void dma_sound_reset() {
    state.frame_start = state.frame_end = state.position = 0;
    state.image[control] = state.image[mode] = 0;
    state.cycles_per_sample = dma_sound_cycles_per_sample.back();
    rewind_log();
}

void dma_sound_begin_frame() {
    state.frame_sample_count = 0;
    state.replay_time = state.sample_phase = 0;
    rewind_log();
}

void dma_sound_end_frame() {
    dma_sound_run_until(cycles_per_frame);
    // A write that falls due after the frame's end would otherwise be lost with the log.
    while (state.replay_cursor < dma_sound_log.cursor) {
        apply_write(dma_sound_log.records[state.replay_cursor++]);
    }
}

void dma_sound_mix_into(std::span<i32> mix) {
    // In 16.16 fixed point: 500 samples for a mix of 1,000 give a step of 32,768, which uses each
    // twice. Rounding down keeps the last index in range. `mix` must not be empty.
    const std::size_t step = (state.frame_sample_count << 16) / mix.size();
    for (std::size_t i = 0; i < mix.size(); ++i) mix[i] += state.frame_samples[i * step >> 16];
}

bool dma_sound_playing(i32 stamp) {
    // The buffer may have run out since the last replay, which clears the play bit.
    dma_sound_run_until(stamp);
    return playing();
}

u8 dma_sound_read_register(Access access) {
    dma_sound_run_until(access.stamp);
    return state.image[access.offset];
}

u16 dma_sound_read_register_w(Access access) {
    dma_sound_run_until(access.stamp);
    return state.image.word(access.offset);
}

// A transfer is over at once, so the data has always been shifted out.
u16 dma_sound_read_microwire_w(Access) { return 0; }

void dma_sound_write_register(Access access, u8 value) {
    state.image[access.offset] = value;
    log_write(access, value);
}

void dma_sound_write_register_w(Access access, u16 value) {
    state.image.set_word(access.offset, value);
    log_write(access, value);
}

void dac_chunk_save(Bytes& out) {
    snap_put_u32(out, 1);
    snap_put_bytes(out, state.image);
    snap_put_fields(out, std::array{&state.frame_start, &state.frame_end, &state.position});
    snap_put_fields(out, std::array{&state.volume_left, &state.volume_right});
    snap_put_fields(out, std::array{&state.replay_time, &state.sample_phase, &state.cycles_per_sample});
}

ChunkCommit dac_chunk_load(ByteReader& in) {
    // Skips the leading 1 that the save writes.
    snap_get_u32(in);
    // Filling a copy leaves the machine alone if a check fails, and gives the fields that are not
    // stored a value.
    DmaSoundState loaded = state;
    snap_get_bytes(in, loaded.image);
    snap_get_fields(in, std::array{&loaded.frame_start, &loaded.frame_end, &loaded.position});
    snap_get_fields(in, std::array{&loaded.volume_left, &loaded.volume_right});
    snap_get_fields(in, std::array{&loaded.replay_time, &loaded.sample_phase, &loaded.cycles_per_sample});
    for (const i32 volume : {loaded.volume_left, loaded.volume_right}) snap_check_range(volume, 0, 256);
    // A length of 0 would keep the replay on the same cycle for ever.
    snap_check_range(loaded.cycles_per_sample, dma_sound_cycles_per_sample.back(),
                     dma_sound_cycles_per_sample.front());

    return [loaded] {
        state = loaded;
        // The logged writes belong to the state that has just been replaced.
        rewind_log();
    };
}

}  // namespace mirvo
