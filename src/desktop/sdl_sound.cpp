#include "desktop/sdl_sound.h"

#include <SDL.h>

#include <utility>

namespace mirvo {

bool SdlSound::open(bool audible_without_focus) {
    audible_without_focus_ = audible_without_focus;
    SDL_AudioSpec format{};
    format.freq = sample_rate;
    format.format = AUDIO_S16SYS;
    format.channels = 1;
    format.samples = 256;  // the cursor moves by this much, and the frames' timing is only as even
    format.userdata = this;
    format.callback = [](void* self, Uint8* out, int bytes) {
        static_cast<SdlSound*>(self)->drain({reinterpret_cast<i16*>(out), bytes / sizeof(i16)});
    };

    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        device_ = SDL_OpenAudioDevice(nullptr, 0, &format, nullptr, 0);
    }
    if (device_ == 0) {
        report("sound output", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return device_ != 0;
}

void SdlSound::close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(std::exchange(device_, 0));
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSound::restart() {
    stop();  // after which the callback does not run
    ring_ = {};
    cursor_ = 0;
    SDL_PauseAudioDevice(device_, 0);
}

void SdlSound::stop() { SDL_PauseAudioDevice(device_, 1); }

void SdlSound::write(std::size_t position, std::span<const i16> samples) {
    const std::lock_guard lock(ring_mutex_);
    for (const i16 sample : samples) ring_[position++ % ring_samples] = sample;
}

// What has been played is cleared, so that a machine that falls behind goes quiet instead of stuttering.
void SdlSound::drain(std::span<i16> out) {
    const std::lock_guard lock(ring_mutex_);
    const bool audible = focused_ || audible_without_focus_;
    std::size_t position = cursor_;
    for (i16& sample : out) sample = i16(std::exchange(ring_[position++ % ring_samples], 0) * audible);
    cursor_ = position % ring_samples;
}

}  // namespace mirvo
