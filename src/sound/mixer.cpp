/*
 * Makes a frame of sound in the buffers of `mixer`: the enabled sources are summed in 32 bits,
 * filtered, and only then clamped, so that a sum may pass the 16-bit limits on the way.
 */
#include "sound/mixer.h"

#include <algorithm>
#include <utility>

#include "board/settings.h"
#include "sound/dma_sound.h"
#include "sound/drive_noise.h"
#include "sound/ym_registers.h"
#include "sound/ym_synth.h"

namespace mirvo {
namespace {

i16 sound_clamp_s16(i32 sample) { return i16(std::clamp(sample, -32768, 32767)); }

}  // namespace

void sound_lowpass(std::span<i32> samples) {
    auto [older, old] = mixer.lowpass_history;
    for (i32& sample : samples) {
        const i32 filtered = (older + 2 * old + sample) >> 2;
        // The history keeps unfiltered samples, though the filter works in place. After silence,
        // 400 0 0 becomes 100 200 100.
        older = std::exchange(old, std::exchange(sample, filtered));
    }
    mixer.lowpass_history = {older, old};
}

std::span<const i16> sound_mix_frame(std::size_t count) {
    const std::span mix = std::span(mixer.mix_buffer).first(count);
    std::ranges::fill(mix, 0);
    if (settings.ym_sound_enabled) ym_render(ym_log.written(), mix);
    if (settings.disk_sound_enabled && !settings.fast_disk) drive_sound_mix(mix);
    if (settings.dac_sound_enabled) dma_sound_mix_into(mix);
    if (settings.low_pass_enabled) sound_lowpass(mix);
    std::ranges::transform(mix, mixer.sound_out.begin(), sound_clamp_s16);
    mixer.sound_out_count = count;
    // The span points into `mixer`, so the next frame overwrites it.
    return mixer.output();
}

}  // namespace mirvo
