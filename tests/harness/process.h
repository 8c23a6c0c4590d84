// Another program, running beside the test.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace mirvo {

/// Is ended, at the latest, when this object or the test goes.
class Process {
public:
    explicit Process(const std::string& shell_command);
    Process(const Process&) = delete;
    ~Process();

    void send(int signal) const;

    /// The exit code, or 128 plus the signal that ended it.
    int wait();

private:
    pid_t id_;
    std::optional<int> exit_code_;
};

/// Polls until the condition holds. Throws a Failure that names `what` if it never does.
void wait_until(const std::string& what, const std::function<bool()>& condition);

}  // namespace mirvo
