// The processor's private state, shared by the loop, the memory routines and the instructions.
#pragma once

#include <array>

#include "cpu/core/cpu.h"
#include "support/byte_order.h"

namespace mirvo {

/// The condition codes while a slice runs. The low byte of `cpu.sr` is stale then.
struct Flags {
    bool n = false, z = false, v = false, c = false;
    bool x = false;

    u8 packed() const { return u8(x << 4 | n << 3 | z << 2 | v << 1 | int(c)); }
    void unpack(u32 ccr);
};

/// The flags of each condition-code byte, so that taking one apart is a single copy.
inline constexpr std::array<Flags, 32> flags_of_ccr = [] {
    std::array<Flags, 32> table{};
    for (u32 ccr = 0; ccr < table.size(); ++ccr) {
        table[ccr] = {bit(ccr, 3), bit(ccr, 2), bit(ccr, 1), bit(ccr, 0), bit(ccr, 4)};
    }
    return table;
}();

inline void Flags::unpack(u32 ccr) { *this = flags_of_ccr[ccr & 31]; }

/// What has happened since the running instruction began.
struct InstructionMarks {
    bool io_access_marker = false;  ///< a memory handler has returned
    bool faulted = false;           ///< a bus or address error has been entered
};

struct CpuCoreState {
    // The instruction stream. The PC is host_pc - fetch_base.
    HostAddress host_pc = 0;
    HostAddress fetch_base = 0;
    u32 fetch_low = 0;  ///< bounds of the current fetch region, carrying the PC's top byte
    u32 fetch_high = 0;
    HostAddress prefetch_address = 0;
    u32 prefetch_dword = 0;  ///< the two words there, as they were when the last opcode was dispatched
    u32 opcode_dword = 0;    ///< the running opcode and, in the high half, the word after it

    // The budget. Cycles consumed so far are cycles_needed - cycles_remaining - cycles_leftover.
    i32 cycles_remaining = 0;
    i32 cycles_needed = 0;
    i32 cycles_leftover = 0;    ///< set aside so that the loop looks up after one instruction
    i32 io_cycle_counter = -1;  ///< cycles_remaining - 1 while a handler runs, else -1

    // What one instruction tells the next about the bus grid.
    i32 last_cycles = 0;     ///< its count before rounding
    i32 pairing_credit = 0;  ///< 0 or 4 cycles that certain followers take back

    Flags flags;
    InstructionMarks marks;

    u32 access_address = 0;  ///< all 32 bits of the last access that could fault
    bool executing = false;
    bool fetch_failed = false;
    bool stacking_group0 = false;
    bool trace_pending = false;
    bool bus_error_request = false;
};

inline constinit CpuCoreState cpu_core;

inline void charge(i32 cycles) { cpu_core.cycles_remaining -= cycles; }

inline u32 current_pc() { return u32(cpu_core.host_pc - cpu_core.fetch_base); }

inline u16 current_sr() { return u16((cpu.sr & 0xFF00) | cpu_core.flags.packed()); }

/// Stores T, S and the mask, switching stacks and region lists with S.
inline void set_system_byte(u32 sr) {
    const bool mode_changes = ((cpu.sr ^ sr) & sr_supervisor) != 0;
    cpu.sr = u16(sr & (sr_trace | sr_supervisor | sr_interrupt_mask));
    if (!mode_changes) return;
    std::swap(cpu.a(7), cpu.asp);
    cpu.select_maps();
}

inline void set_sr(u32 sr) {
    set_system_byte(sr);
    cpu_core.flags.unpack(sr);
}

}  // namespace mirvo
