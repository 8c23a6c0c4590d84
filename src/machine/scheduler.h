// The machine's only clock, and the only source of interrupts.
//
// Between two slices of the processor it serves the events that have fallen due, always in the same order,
// and says how long the next slice may be.
#pragma once

#include "input/acia.h"
#include "snapshot/stream.h"

namespace mirvo {

enum class EventSource : i32 {
    vbl,
    hbl,
    timer_a,
    line_or_timer_b,
    timer_c,
    timer_d,
    acia,
    floppy,
    end_of_frame
};

constexpr i32 vbl_cycle = 80;
constexpr i32 line_event_position = 432;

struct SchedulerState {
    i32 vbl_next = vbl_cycle;
    i32 hbl_next = 16;
    i32 line_next = line_event_position;  ///< before that line's jitter
    i32 acia_next = cycles_per_acia_slot;
    i32 line_counter = 0;                         ///< line events served in this frame
    i32 frame_counter = 330;                      ///< selects the jitter
    EventSource event_source = EventSource::vbl;  ///< what decided the last answer
    i32 reserved = 0;                             ///< only carried through snapshots
};

inline SchedulerState scheduler;

/// run_next_event() has latched an interrupt and served nothing after it: call it again.
constexpr i32 interrupt_latched = 0;
/// run_next_event() has ended the frame and begun the next.
constexpr i32 frame_complete = -1;

/// One of the above, or the cycles to the next event on the bus grid. That is 0 or less if an event lags by
/// more than its period, since each call serves each event once.
i32 run_next_event();

// The "IT! " snapshot chunk.
void save_chunk_scheduler(Bytes& out);
ChunkCommit load_chunk_scheduler(ByteReader& in);

}  // namespace mirvo
