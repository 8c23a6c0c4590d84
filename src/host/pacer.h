// Holding a loop to real time by the clock.
#pragma once

#include "host/host.h"

namespace mirvo {

class Pacer {
public:
    /// Sleeps until `interval` after the previous deadline. Short delays are made up for, so the rate is
    /// exact; after a long one the count starts anew instead of racing to catch up.
    void wait(Duration interval) {
        constexpr std::chrono::milliseconds longest_delay{100};
        const Duration now = host.clock->now();
        if (now - deadline_ > longest_delay) deadline_ = now;
        deadline_ += interval;
        if (deadline_ > now) host.clock->sleep(deadline_ - now);
    }

private:
    Duration deadline_ = -std::chrono::hours{1};
};

}  // namespace mirvo
