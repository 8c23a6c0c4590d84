// How reading and writing the user's files fails.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

namespace mirvo {

/// A file that could not be read or written, or that was refused. `what()` is a reason fit for the user.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline void require(bool condition, const char* reason) {
    if (!condition) throw Failure(reason);
}

/// Writes one line to standard error.
inline void report(const std::string& subject, const std::string& reason) {
    std::fprintf(stderr, "mirvo: %s: %s\n", subject.c_str(), reason.c_str());
}

/// Runs `action`. If it fails, reports the reason under `subject` and returns false.
template <typename Action>
bool attempt(const std::string& subject, const Action& action) {
    try {
        action();
        return true;
    } catch (const Failure& failure) {
        report(subject, failure.what());
        return false;
    }
}

}  // namespace mirvo
