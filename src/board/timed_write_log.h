// Chips that shape the picture or the sound do not act on a register write. They note it here with its
// cycle, and the frame is made from these notes when it is over.
#pragma once

#include <array>
#include <limits>

#include "support/types.h"

namespace mirvo {

struct TimedRegisterWrite {
    i32 delta = 0;  ///< cycles since the previous record
    u32 code = 0;
    u32 value = 0;
};

/// The delta of the record after the last: further ahead than any frame.
constexpr i32 end_of_log = std::numeric_limits<i32>::max();

template <std::size_t capacity>
struct TimedWriteLog {
    std::size_t cursor = 0;  ///< the next free record
    i32 last_stamp = 0;
    std::array<TimedRegisterWrite, capacity + 1> records{};

    /// A full log drops the write.
    void append(i32 stamp, u32 code, u32 value) {
        if (cursor == capacity) return;
        records[cursor++] = {stamp - last_stamp, code, value};
        last_stamp = stamp;
    }

    /// Stores the end marker, so that a replay needs no other test for the end.
    void mark_end() { records[cursor].delta = end_of_log; }

    void rewind() {
        cursor = 0;
        last_stamp = 0;
        mark_end();
    }

    std::span<const TimedRegisterWrite> written() const { return {records.data(), cursor}; }
};

/// Enough for a write every 8 cycles.
using SoundWriteLog = TimedWriteLog<20'032>;

}  // namespace mirvo
