/*
 * Implements the host's time, lock and path services with POSIX and Qt calls, and turns signals
 * into ordinary callbacks. A signal handler only puts a byte into a pipe; the event loop then sees
 * the pipe's other end become readable and makes the callback, which is therefore free to do what
 * a handler may not.
 */
#include "desktop/system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <thread>

namespace mirvo {
namespace {

std::array<int, 2> signal_pipe{-1, -1};

Path standard_directory(QStandardPaths::StandardLocation location) {
    return QFile::encodeName(QStandardPaths::writableLocation(location)).toStdString();
}

void note_signal(int) {
    // The interrupted code may be about to look at errno, which write() can change.
    const int saved_errno = errno;
    std::ignore = write(signal_pipe[1], "", 1);
    errno = saved_errno;
}

}  // namespace

// A steady clock does not jump when the system's time is set.
Duration DesktopClock::now() { return std::chrono::steady_clock::now().time_since_epoch(); }

void DesktopClock::sleep(Duration duration) { std::this_thread::sleep_for(duration); }

std::chrono::sys_seconds DesktopClock::calendar_time() {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

// The file stays open, so the kernel drops the lock however the process ends.
bool DesktopSystem::claim_single_instance(const std::string& name) {
    const Path path = standard_directory(QStandardPaths::RuntimeLocation) / (name + ".lock");
    const int lock = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Only a lock held by another instance refuses the start. If the file cannot be opened, or
    // locking fails for another reason, the program may run.
    return lock < 0 || flock(lock, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

Path DesktopSystem::user_settings_file() {
    return standard_directory(QStandardPaths::GenericConfigLocation) / "mirvo" / "Mirvo.ini";
}

std::unique_ptr<QSocketNotifier> watch_quit_signals(const std::function<void()>& on_signal) {
    // Non-blocking, so that a full pipe cannot stall the handler. The pipe must exist before the
    // handlers are installed below.
    if (pipe2(signal_pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;
    auto notifier = std::make_unique<QSocketNotifier>(signal_pipe[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [on_signal] {
        char byte = 0;
        if (read(signal_pipe[0], &byte, 1) == 1) on_signal();
    });
    std::signal(SIGINT, note_signal);
    std::signal(SIGTERM, note_signal);
    return notifier;
}

}  // namespace mirvo
