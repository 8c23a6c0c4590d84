/*
 * Advances the machine in small passes, giving the scheduler its turn before the processor, and
 * tests the conditions that end a run. When an event latches an interrupt, the interrupt is
 * entered first.
 */
#include "debugger/stepping.h"

#include "cpu/core/breakpoints.h"
#include "cpu/core/cpu.h"
#include "debugger/disassembler.h"
#include "machine/scheduler.h"

namespace mirvo {
namespace {

// No instruction is shorter.
constexpr i32 one_instruction = 4;

}  // namespace

void debugger_step() {
    if (run_next_event() == interrupt_latched) {
        cpu_flush_interrupts();
    } else {
        cpu_exec(one_instruction);
    }
}

void debugger_skip() { cpu.pc = disasm_line_at(cpu.pc).next_address; }

StepResult debugger_run_instruction() {
    const i32 answer = run_next_event();
    if (answer == frame_complete) return StepResult::frame_ended;
    if (answer == interrupt_latched) {
        cpu_flush_interrupts();
        const auto source = std::size_t(scheduler.event_source);
        const auto& chosen = break_conditions.break_on_event;
        // Returns once the interrupt has been entered but before its handler's first instruction.
        // The size check keeps sources that have no switch from indexing past the array.
        if (source < chosen.size() && chosen[source]) return StepResult::event_break;
        run_next_event();
    }
    return cpu_exec(one_instruction) == exec_normal ? StepResult::ran : StepResult::crashed;
}

bool debugger_at_run_to_address() { return break_conditions.run_to_address == cpu.pc; }

bool debugger_target_reached() {
    i32& target = break_conditions.cycle_target;
    if (target <= 0 || cpu.odometer < target) return breakpoint_list.contains(cpu.pc);
    // Disarmed, so the target stops the run once.
    target = -1;
    return true;
}

}  // namespace mirvo
