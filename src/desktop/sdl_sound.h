// The sound ring on SDL's audio output. SDL's own thread drains it; everything else runs on the main thread.
#pragma once

#include <SDL_audio.h>

#include <atomic>
#include <mutex>

#include "host/host.h"

namespace mirvo {

class SdlSound : public SoundDevice {
public:
    ~SdlSound() override { SdlSound::close(); }

    bool open(bool audible_without_focus) override;
    void close() override;
    void restart() override;
    void stop() override;
    std::size_t play_cursor() override { return cursor_; }
    void write(std::size_t position, std::span<const i16> samples) override;

    /// Without the focus the ring still turns, so that the machine keeps its pace.
    void set_focused(bool focused) { focused_ = focused; }

private:
    void drain(std::span<i16> out);

    SDL_AudioDeviceID device_ = 0;
    bool audible_without_focus_ = false;
    std::atomic<bool> focused_ = true;
    std::atomic<std::size_t> cursor_ = 0;
    std::mutex ring_mutex_;
    std::array<i16, ring_samples> ring_{};
};

}  // namespace mirvo
