// A program that has just been started: every global at its first value, an in-memory host, and an empty
// working directory that goes away afterwards.
#pragma once

#include <sys/resource.h>

#include "host/memory_host.h"

namespace mirvo {

class Sandbox : public MemoryHost {
public:
    Sandbox();
    ~Sandbox();

    const Path directory;

private:
    const Path previous_directory_;
};

void reset_all_state();

/// A machine with this TOS, reset, with its display open and the host's input its own.
void power_on(ByteView rom);

/// While it lives no file can grow beyond `bytes`, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();

private:
    rlimit previous_{};
};

}  // namespace mirvo
