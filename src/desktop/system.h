// The clock, the single-instance lock and the signals of a POSIX desktop.
#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>

#include "host/host.h"

namespace mirvo {

class DesktopClock : public Clock {
public:
    Duration now() override;
    void sleep(Duration duration) override;
    std::chrono::sys_seconds calendar_time() override;
};

class DesktopSystem : public System {
public:
    bool claim_single_instance(const std::string& name) override;
    Path user_settings_file() override;
};

/// Calls `on_signal` from the event loop after SIGINT or SIGTERM, for as long as the result lives.
std::unique_ptr<QSocketNotifier> watch_quit_signals(const std::function<void()>& on_signal);

}  // namespace mirvo
