#include "sound/ym_synth.h"

#include <algorithm>

#include "host/host.h"
#include "sound/ym_registers.h"

namespace mirvo {
namespace {

using namespace ym_register;

constexpr double master_clock = 8'021'248;
constexpr double chip_clock = master_clock / 4;

// Log times and sample times are compared in 4096ths of a cycle.
constexpr int time_fraction_bits = 12;

constexpr YmRegisters register_masks{0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0x1F,
                                     0xFF, 0x1F, 0x1F, 0x1F, 0xFF, 0xFF, 0x0F};
constexpr unsigned use_envelope_bit = 4;

// A third of full scale at the top, so that three channels fit into 16 bits.
constexpr std::array<i32, 16> ym_volume_table{20,  53,   88,   125,  193,  258,  385,  525,
                                              753, 1029, 1523, 2077, 3110, 4395, 7073, 10922};

// For each shape four ramps of 16 steps. The first two play once, the last two for ever.
constexpr auto envelope_table = [] {
    std::array<std::array<u8, 64>, 16> table{};
    for (u32 shape = 0; shape < table.size(); ++shape) {
        const bool holds = bit(shape, 0), alternates = bit(shape, 1), attacks = bit(shape, 2);
        const bool continues = bit(shape, 3);
        for (u32 step = 0; step < 64; ++step) {
            const u32 ramp = step / 16;
            const bool rising = attacks != (alternates && ramp % 2 != 0);
            u32 level = rising ? step % 16 : 15 - step % 16;
            if (ramp > 0 && holds) level = attacks != alternates ? 15 : 0;
            if (ramp > 0 && !continues) level = 0;
            table[shape][step] = u8(level);
        }
    }
    return table;
}();

u32 period_at(unsigned fine) { return ym_synth.regs[fine + 1] << 8 | ym_synth.regs[fine]; }

// Periods too short for the output rate would only alias, so they hold their generator high instead.
u32 ym_tone_step(u32 period) {
    return period <= 5 ? 0 : u32(chip_clock / (sample_rate * period * 8.0) * 2'147'483'648.0);
}

u32 ym_noise_step(u32 period) {
    return period < 3 ? 0 : u32(chip_clock / (sample_rate * period * 8.0) * 32'768.0);
}

u32 ym_envelope_step(u32 period) {
    return period == 0 ? 0 : u32(chip_clock / (period * sample_rate * 512.0) * 4'294'967'296.0);
}

void apply_write(u32 number, u32 value) {
    YmSynth& synth = ym_synth;
    if (number >= synth.regs.size()) return;
    synth.regs[number] = value & register_masks[number];

    if (number < noise_period) {
        YmTone& tone = synth.tones[number / 2];
        tone.step = ym_tone_step(period_at(number & ~1U));
        if (tone.step == 0) tone.phase = 0x80000000;
    } else if (number == noise_period) {
        synth.noise_step = ym_noise_step(synth.regs[noise_period]);
        if (synth.noise_step == 0) {
            synth.noise_phase = 0;
            synth.noise_high = true;
        }
    } else if (number == envelope_fine || number == envelope_coarse) {
        synth.envelope_step = ym_envelope_step(period_at(envelope_fine));
    } else if (number == envelope_shape) {
        synth.envelope_position = 0;
        synth.envelope_repeating = false;
        synth.shape_written = true;
    }
}

void advance_noise(YmSynth& synth) {
    if (synth.noise_phase >> 16 == 0) return;
    synth.noise_phase &= 0xFFFF;
    const bool feedback = bit(synth.noise_lfsr, 0) != bit(synth.noise_lfsr, 2);
    synth.noise_lfsr = synth.noise_lfsr >> 1 | u32(feedback) << 16;
    synth.noise_high ^= !feedback;
}

// Makes samples while no register changes. The copy lets the compiler keep the state in registers.
void make_samples(std::span<i32> samples) {
    YmSynth synth = ym_synth;
    const u32 disabled = synth.regs[mixer];
    for (i32& sample : samples) {
        advance_noise(synth);
        const u32 step = 32 * synth.envelope_repeating + (synth.envelope_position >> 27);
        const u8 envelope = envelope_table[synth.regs[envelope_shape]][step];

        i32 sum = -32768;
        for (unsigned channel = 0; channel < synth.tones.size(); ++channel) {
            YmTone& tone = synth.tones[channel];
            const u8 volume = synth.regs[volume_a + channel];
            const u32 high =
                (tone.phase >> 31 | disabled >> channel) & (synth.noise_high | disabled >> (3 + channel));
            sum += i32(high & 1) * ym_volume_table[bit(volume, use_envelope_bit) ? envelope : volume];
            tone.phase += tone.step;
        }
        sample = sum;

        synth.noise_phase += synth.noise_step;
        synth.envelope_position += synth.envelope_step;
        synth.envelope_repeating |= synth.envelope_position < synth.envelope_step;
    }
    ym_synth = synth;
}

// The first sample of a frame only ever counts as its lowest, and so does any other new low.
void sound_remove_dc(std::span<i32> samples) {
    i32 low = 32767;
    i32 high = -32768;
    for (const i32 sample : samples) {
        if (sample >= low) high = std::max(high, sample);
        low = std::min(low, sample);
    }
    for (i32& sample : samples) sample -= (low + high) >> 1;
}

void ym_reset_state() {
    ym_synth.regs[mixer] = 0x7F;
    ym_synth.regs[volume_a] = ym_synth.regs[volume_b] = ym_synth.regs[volume_c] = 0;
    ym_synth.noise_high = true;
    ym_synth.noise_lfsr = 1;
    ym_synth.reset_request = false;
}

}  // namespace

void ym_render(std::span<const TimedRegisterWrite> writes, std::span<i32> mix) {
    // However many samples are wanted, they span the time that 881 take at the output rate.
    constexpr double nominal_step = double(1 << time_fraction_bits) / sample_rate * master_clock;
    const auto sample_step = i64(881.0 / double(mix.size()) * nominal_step);

    i64 time = 0;
    i64 made = 0;
    for (const TimedRegisterWrite& write : writes) {
        time += write.delta;
        const i64 due = std::clamp<i64>((time << time_fraction_bits) / sample_step, made, std::ssize(mix));
        if (due > made) make_samples(mix.subspan(made, due - made));
        made = due;
        apply_write(write.code, write.value);
    }
    make_samples(mix.subspan(made));

    sound_remove_dc(mix);
    if (ym_synth.reset_request) ym_reset_state();
}

void save_chunk_sound(Bytes& out) {
    snap_put_u32(out, 1);
    snap_put_u32(out, 1);  // the synthesiser's own version
    snap_put_bytes(out, ym_synth.regs);
    ym_synth.shape_written = false;
}

ChunkCommit load_chunk_sound(ByteReader& in) {
    snap_get_u32(in);
    snap_get_u32(in);
    YmRegisters regs;
    snap_get_bytes(in, regs);
    return [regs] {
        // The reset before a load must not silence what has just been restored.
        if (ym_synth.reset_request) ym_reset_state();
        for (u32 number = 0; number < regs.size(); ++number) apply_write(number, regs[number]);
    };
}

}  // namespace mirvo
