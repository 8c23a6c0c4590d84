// The execution loop. Between two instructions it tests nothing but the budget: trace and interrupts reach
// it by setting the rest of the budget aside.
#include <algorithm>

#include "cpu/core/exceptions.h"
#include "cpu/core/memory.h"
#include "cpu/core/opcode_table.h"

namespace mirvo {
namespace {

constexpr i32 trace_cycles = 36;

// Runs one instruction, and more while they end normally and the budget lasts.
Next cpu_dispatch() {
    CpuCoreState& core = cpu_core;
    const HostAddress memory = host_address(cpu.code_memory.data());
    const std::size_t memory_size = cpu.code_memory.size();
    do {
        const HostAddress at = core.host_pc;
        if (at - memory >= memory_size) [[unlikely]] {
            return Next::left_memory;
        }
        // The 68000 has already fetched the word after a one-word instruction when that one runs, and
        // self-modifying code can tell.
        const u32 in_memory = load_host<u32>(host_pointer(at));
        const u32 words = at == core.prefetch_address ? core.prefetch_dword : in_memory;
        core.opcode_dword = words;
        core.host_pc = core.prefetch_address = at + 2;
        core.prefetch_dword = load_host<u32>(host_pointer(at + 2));
        core.marks = {};

        const Next next = opcode_table[u16(words)](u16(words));
        if (next != Next::dispatch) [[unlikely]] {
            return next;
        }
    } while (core.cycles_remaining > 0);
    return Next::out_of_cycles;
}

// False if an interrupt was taken and the slice cannot go on.
bool check_interrupts() {
    return !cpu.interrupt_pending() || !(cpu_acknowledge_interrupt() && cpu_core.fetch_failed);
}

bool cpu_sr_recheck() {
    if (!check_interrupts()) return false;
    cpu_core.trace_pending = (cpu.sr & sr_trace) != 0;
    if (cpu_core.trace_pending) cpu_core.cycles_leftover += std::exchange(cpu_core.cycles_remaining, 0);
    return true;
}

void give_back_leftover() { cpu_core.cycles_remaining += std::exchange(cpu_core.cycles_leftover, 0); }

bool cpu_out_of_cycles() {
    if (cpu_core.trace_pending) {
        cpu_exception(Vector::trace);
        charge(trace_cycles);
    }
    if (!check_interrupts()) return false;
    give_back_leftover();
    return true;
}

u32 run_slice() {
    cpu_rebase_fetch(cpu.pc);
    cpu_core.host_pc = cpu.pc + cpu_core.fetch_base;
    if (cpu_core.fetch_failed || !cpu_sr_recheck()) return exec_fetch_failure;

    for (;;) {
        const Next next = cpu_dispatch();
        cpu_core.marks = {};
        if (next == Next::left_memory) {
            give_back_leftover();
            return exec_fetch_failure;
        }
        if (next == Next::exit_at_pc) {
            cpu_core.host_pc -= 2;
            return current_pc() & address_mask;
        }
        if (next == Next::sr_recheck && cpu_core.cycles_remaining > 0) {
            if (!cpu_sr_recheck()) return exec_fetch_failure;
            continue;
        }
        if (!cpu_out_of_cycles()) return exec_fetch_failure;
        if (cpu_core.cycles_remaining <= 0) return exec_normal;
    }
}

void advance_odometer(i32 cycles) { cpu.odometer = std::min(cpu.odometer + cycles, max_cycle_count); }

void begin_slice(i32 cycles) {
    cpu_core.cycles_needed = cpu_core.cycles_remaining = cycles;
    cpu_core.flags.unpack(cpu.sr);
    cpu_core.executing = true;
    cpu_core.fetch_failed = false;
}

void end_slice(i32 cycles_consumed) {
    cpu.pc = current_pc();
    cpu.sr = current_sr();
    advance_odometer(cycles_consumed);
    cpu_core.cycles_needed = cpu_core.cycles_remaining = cpu_core.cycles_leftover = 0;
    cpu_core.executing = false;
}

}  // namespace

u32 cpu_exec(i32 cycles) {
    if (cpu.halted()) {
        if (bit(cpu.pc, 0)) return exec_halted_at_odd_pc;
        // The slice is negative when an event lags behind, but time never runs backwards.
        advance_odometer(std::max(cycles, 0));
        return exec_normal;
    }
    begin_slice(cycles);
    const u32 result = run_slice();
    end_slice(cpu_core.cycles_needed - cpu_core.cycles_remaining);
    return result;
}

void cpu_flush_interrupts() {
    if (cpu_core.executing) return;
    const u16 sr = cpu.sr;
    begin_slice(0);
    cpu_rebase_fetch(cpu.pc);
    cpu_core.host_pc = cpu.pc + cpu_core.fetch_base;
    const bool taken = cpu_acknowledge_interrupt();
    end_slice(taken ? interrupt_cycles : 0);
    if (!taken) cpu.sr = sr;
}

}  // namespace mirvo
