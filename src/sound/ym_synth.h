// The YM2149's sound: three square waves, a noise generator and an envelope, each a phase that advances
// once per output sample. It learns of register writes only from the log, at their cycles.
#pragma once

#include <array>

#include "board/timed_write_log.h"
#include "snapshot/stream.h"

namespace mirvo {

using YmRegisters = std::array<u8, 14>;

struct YmTone {
    u32 step = 0;
    u32 phase = 0;  ///< bit 31 is the wave's level
};

struct YmSynth {
    YmRegisters regs{0, 0, 0, 0, 0, 0, 0, 0x7F};  ///< each cut to its width
    std::array<YmTone, 3> tones{};

    u32 noise_step = 0;
    u32 noise_phase = 0;
    u32 noise_lfsr = 1;
    bool noise_high = true;

    u32 envelope_step = 0;
    u32 envelope_position = 0;  ///< the top 5 bits count 32 steps
    bool envelope_repeating = false;

    bool shape_written = false;  ///< since the recorder last looked
    bool reset_request = false;  ///< honoured when the next frame has been made
};

inline YmSynth ym_synth;

/// Fills `mix` with one frame of samples, centred on zero.
void ym_render(std::span<const TimedRegisterWrite> writes, std::span<i32> mix);

inline void ym_request_reset() { ym_synth.reset_request = true; }

// The "SND!" snapshot chunk: the synthesiser's registers, but not its phases.
void save_chunk_sound(Bytes& out);
ChunkCommit load_chunk_sound(ByteReader& in);

}  // namespace mirvo
