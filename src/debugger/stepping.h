// Running the machine one instruction at a time, and deciding when to stop.
#pragma once

#include <array>
#include <optional>

#include "support/types.h"

namespace mirvo {

/// What ends a run, apart from the breakpoints and the user.
struct BreakConditions {
    std::array<bool, 8> break_on_event{};  ///< by EventSource
    std::optional<u32> run_to_address;
    i32 cycle_target = -1;  ///< if positive, an odometer reading
};

inline BreakConditions break_conditions;

/// One instruction or, if the scheduler has just raised an interrupt, its entry.
void debugger_step();

/// Moves the PC past an instruction without running it.
void debugger_skip();

enum class StepResult { ran, frame_ended, event_break, crashed };

/// One pass of a run: the scheduler, any interrupt that it raises, and one instruction.
StepResult debugger_run_instruction();

bool debugger_at_run_to_address();

/// Whether the cycle target, which is then forgotten, or a breakpoint has been reached.
bool debugger_target_reached();

}  // namespace mirvo
