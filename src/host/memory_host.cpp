/*
 * Simulates sound playback and a scripted window on the host's clock.
 */
#include "host/memory_host.h"

#include <algorithm>

namespace mirvo {

void MemorySound::restart() {
    ring = {};
    started = host.clock->now();
}

std::size_t MemorySound::play_cursor() {
    if (!started) return 0;
    const Duration until = std::min(host.clock->now(), stalls_at.value_or(Duration::max()));
    const std::size_t played = (until - *started) * sample_rate / std::chrono::seconds(1);
    // Rounds down to a block, then wraps: 5000 samples played give 4864, which is position 768 in
    // the ring.
    return played / block_samples * block_samples % ring_samples;
}

void MemorySound::write(std::size_t position, std::span<const i16> samples) {
    for (const i16 sample : samples) ring[position++ % ring_samples] = sample;
}

bool MemoryWindow::pump_messages(bool) {
    if (script.empty()) return true;
    // Taken off the queue before it runs, because a step may call request_quit(), which clears the
    // script.
    const std::function<void()> step = std::move(script.front());
    script.pop_front();
    step();
    return false;
}

}  // namespace mirvo
