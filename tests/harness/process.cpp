/*
 * Runs a shell command as a child process, signals it and polls for its end, for 30 seconds at
 * most. Once exit_code_ is set the child has been reaped and its id may be reused, so no more
 * signals go out.
 */
#include "harness/process.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "support/failure.h"

namespace mirvo {

using namespace std::chrono_literals;

Process::Process(const std::string& shell_command) : id_(fork()) {
    require(id_ >= 0, "Cannot start a process.");
    if (id_ != 0) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // With exec the program takes the shell's place, so signals to id_ reach it directly.
    execl("/bin/sh", "sh", "-c", ("exec " + shell_command).c_str(), nullptr);
    // Leaves without running the exit handlers copied from the test.
    _exit(127);
}

// An X server that is killed outright leaves its socket behind, so it is asked first.
Process::~Process() {
    send(SIGTERM);
    if (attempt("process", [this] { wait(); })) return;
    send(SIGKILL);
    waitpid(id_, nullptr, 0);
}

void Process::send(int signal) const {
    if (!exit_code_) kill(id_, signal);
}

int Process::wait() {
    wait_until("the process ends", [this] {
        int status = 0;
        if (!exit_code_ && waitpid(id_, &status, WNOHANG) == id_) {
            // A child ended by SIGTERM, signal 15, gives 143.
            exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return exit_code_.has_value();
    });
    return *exit_code_;
}

void wait_until(const std::string& what, const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) throw Failure("Gave up waiting until " + what);
        std::this_thread::sleep_for(20ms);
    }
}

}  // namespace mirvo
