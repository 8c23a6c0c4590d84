// Entering exceptions and interrupts.
#pragma once

#include "support/types.h"

namespace mirvo {

enum class Vector : u8 {
    bus_error = 2,
    address_error = 3,
    illegal_instruction = 4,
    zero_divide = 5,
    chk = 6,
    trapv = 7,
    privilege_violation = 8,
    trace = 9,
    line_a = 10,
    line_f = 11,
    spurious_interrupt = 24,  ///< the autovectors of levels 1 to 7 follow it
    first_trap = 32,
};

constexpr i32 interrupt_cycles = 56;

/// Stacks the PC and SR and goes to the vector's handler. The caller charges the cycles.
void cpu_exception(Vector vector);

/// Enters a bus or address error for `access_address`, and charges it. A fault while that frame is being
/// stacked halts the processor.
void cpu_group0_exception(Vector vector);

/// Takes the highest pending interrupt that the mask admits and charges it. False if there is none.
bool cpu_acknowledge_interrupt();

}  // namespace mirvo
