// The STE's DMA sound, page 0xFF89: 8-bit samples played straight from RAM.
//
// Writes go to the register image and the log. A replay walks the log and RAM together; it catches up
// whenever the processor reads a register, and runs to the end when the frame is over. Of the microwire
// commands only the left and right volume have an effect.
#pragma once

#include <array>

#include "board/registers.h"
#include "board/timed_write_log.h"
#include "snapshot/stream.h"

namespace mirvo {

struct DmaSoundState {
    RegisterImage image{};
    u32 frame_start = 0;
    u32 frame_end = 0;
    u32 position = 0;
    i32 volume_left = 256;
    i32 volume_right = 256;
    u32 cycles_per_sample = 160;

    // The replay of the current frame.
    u32 replay_time = 0;
    u32 sample_phase = 0;  ///< cycles since the last sample
    std::size_t replay_cursor = 0;
    std::array<i32, 1001> frame_samples{};
    std::size_t frame_sample_count = 0;
};

inline DmaSoundState dma_sound_state;
inline SoundWriteLog dma_sound_log;

void dma_sound_reset();
void dma_sound_begin_frame();
void dma_sound_end_frame();

/// Whether a buffer is being played at `stamp`.
bool dma_sound_playing(i32 stamp);

/// Adds the frame's samples, stretched or thinned to the length of `mix`.
void dma_sound_mix_into(std::span<i32> mix);

// Register handlers.
u8 dma_sound_read_register(Access access);
u16 dma_sound_read_register_w(Access access);
u16 dma_sound_read_microwire_w(Access access);
void dma_sound_write_register(Access access, u8 value);
void dma_sound_write_register_w(Access access, u16 value);

// The "DAC!" snapshot chunk.
void dac_chunk_save(Bytes& out);
ChunkCommit dac_chunk_load(ByteReader& in);

}  // namespace mirvo
