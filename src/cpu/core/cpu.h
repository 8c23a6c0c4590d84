// The Motorola 68000, as the rest of the machine sees it.
//
// It runs in slices of cycles, whole instructions at a time. Every instruction's cost is rounded up to the
// ST's 4-cycle bus grid. Between slices `cpu` is complete and may be read and written freely.
#pragma once

#include <array>
#include <span>

#include "cpu/core/regions.h"

namespace mirvo {

constexpr u16 sr_trace = 0x8000;
constexpr u16 sr_supervisor = 0x2000;
constexpr u16 sr_interrupt_mask = 0x0700;

/// Readable bytes that must follow `code_memory`: an instruction that begins in its last word, and the
/// prefetch, reach this far.
constexpr std::size_t fetch_margin = 16;

/// The odometer, and the wait states of one instruction, saturate here (over a minute of ST time), so that
/// no sum of cycle counts can overflow.
constexpr i32 max_cycle_count = 1 << 29;

struct CpuContext {
    RegionLists maps;  ///< `super_maps` or `user_maps`, following the S bit
    RegionLists super_maps;
    RegionLists user_maps;
    /// The host memory that holds every fetch region. Branches do not look regions up, so this is what
    /// stops a runaway program.
    ByteView code_memory;
    void (*reset_hook)(i32 stamp) = nullptr;  ///< called by the RESET instruction, with its cycle

    std::array<u32, 16> registers{};  ///< D0-D7, A0-A7; A7 is the active stack pointer
    u32 asp = 0;                      ///< the inactive stack pointer
    u32 pc = 0;
    i32 odometer = 0;  ///< cycles executed
    /// [0]: bit 0 halted, bit n level n pending. [n]: the vector requested for level n.
    std::array<u8, 8> interrupts{};
    u16 sr = 0;

    u32& d(unsigned number) { return registers[number]; }
    u32& a(unsigned number) { return registers[8 + number]; }
    bool halted() const { return bit(interrupts[0], 0); }
    bool interrupt_pending() const { return (interrupts[0] & ~1U) != 0; }
    void set_halted(bool halt) { interrupts[0] = u8((interrupts[0] & ~1) | int(halt)); }
    bool supervisor() const { return (sr & sr_supervisor) != 0; }
    unsigned interrupt_mask() const { return (sr & sr_interrupt_mask) >> 8; }
    void select_maps() { maps = supervisor() ? super_maps : user_maps; }
};

inline constinit CpuContext cpu;

/// Results of cpu_exec(). Any but the first means that the emulated machine has crashed. A RESET without a
/// hook gives the instruction's 24-bit address.
constexpr u32 exec_normal = 0x80000000;
constexpr u32 exec_fetch_failure = 0x80000001;
constexpr u32 exec_halted_at_odd_pc = 0xFFFFFFFF;

// Between slices.

/// Builds the opcode table.
void cpu_init();

/// Runs at least one instruction, and then until `cycles` are used up or a handler ends the slice.
u32 cpu_exec(i32 cycles);

/// Loads the stack pointer and the PC from address 0. Returns 0, -1 for an odd PC, or 1 if it cannot.
int cpu_reset();

enum class InterruptResult { latched, already_pending, invalid };
constexpr int autovector = -1;
constexpr int spurious_vector = -2;

/// Latches a request, which also ends a halt. May be called from a memory handler too.
InterruptResult cpu_interrupt(int level, int vector);

/// Takes a latched interrupt now instead of at the start of the next slice.
void cpu_flush_interrupts();

/// Makes the next opcode come from memory, after something other than the processor has changed it.
void cpu_drop_prefetch();

/// The debugger's access, through the supervisor lists. Handlers are called, but the wait states and bus
/// errors that they ask for are dropped. An unmapped word reads as all ones; an unmapped write gives false.
u16 cpu_read_word(u32 address);
bool cpu_write_byte(u32 address, u8 value);

// From a memory handler.

/// Lengthens the running instruction by a multiple of 4 cycles.
void cpu_add_wait_states(i64 cycles);

/// Whether no handler has served the running instruction yet.
bool cpu_is_first_io_access();

/// Raises a bus error when the handler returns.
void cpu_request_bus_error();

/// Ends the slice after the running instruction.
void cpu_release_timeslice();

}  // namespace mirvo
