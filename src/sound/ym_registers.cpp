/*
 * Answers the processor's accesses to the two ports and charges their wait states. The select
 * value picks the register; above 15, data reads give 0xFF and data writes vanish, unlogged.
 */
#include "sound/ym_registers.h"

#include "cpu/core/cpu.h"

namespace mirvo {
namespace {

void wait_and_restart_count(i32 count) {
    cpu_add_wait_states(4);
    ym.wait_counter = count;
}

// With 9, an instruction waits at its accesses 1, 9, 18 and so on; with 5, at 1, 5, 10.
void count_access(i32 accesses_per_wait) {
    if (cpu_is_first_io_access()) wait_and_restart_count(0);
    ym.wait_counter = wrapping_add(ym.wait_counter, 1);
    if (ym.wait_counter == accesses_per_wait) wait_and_restart_count(0);
}

}  // namespace

void ym_io_reset() {
    using namespace ym_register;
    ym.registers[mixer] = 0xFF;
    ym.registers[volume_a] = ym.registers[volume_b] = ym.registers[volume_c] = 0;
}

void ym_wait_byte_access() { count_access(9); }

void ym_wait_word_read() { count_access(5); }

// Counts down from 8 by 2, so writes 1, 5 and 9 of an instruction wait.
void ym_wait_word_write() {
    if (cpu_is_first_io_access() || ym.wait_counter == 0) wait_and_restart_count(8);
    ym.wait_counter = wrapping_add(ym.wait_counter, -2);
}

u8 ym_read_data(Access) { return ym.select < ym.registers.size() ? ym.registers[ym.select] : 0xFF; }

u8 ym_read_select(Access) { return ym.select; }

void ym_write_select(Access, u8 value) { ym.select = value; }

void ym_write_data(Access access, u8 value) {
    if (ym.select >= ym.registers.size()) return;
    ym.registers[ym.select] = value;
    ym_log.append(access.stamp, ym.select, value);
}

}  // namespace mirvo
