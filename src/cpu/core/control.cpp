// What the machine and the debugger can ask of the processor, other than to run.
#include <algorithm>

#include "cpu/core/exceptions.h"
#include "cpu/core/memory.h"

namespace mirvo {
namespace {

// Outside any instruction there is nothing to lengthen or to fault, and no budget to set aside: a request
// that latches an interrupt after adding wait states would otherwise leave them in the next slice.
template <typename Call>
void call_between_slices(const Call& call) {
    const i32 leftover = cpu_core.cycles_leftover;
    call();
    cpu_core.io_cycle_counter = -1;
    cpu_core.cycles_leftover = leftover;
    cpu_core.bus_error_request = false;
}

}  // namespace

int cpu_reset() {
    if (cpu_core.executing || !cpu.super_maps.fetch_map) return 1;
    cpu.registers = {};
    cpu.asp = 0;
    cpu.sr = sr_supervisor | sr_interrupt_mask;
    cpu.select_maps();
    cpu.pc = 1;
    cpu_drop_prefetch();

    const FetchRegion* vectors = find_region(cpu.maps.fetch_map, 0);
    if (vectors) {
        cpu.a(7) = load_st_long(host_pointer(vectors->offset));
        cpu.pc = load_st_long(host_pointer(vectors->offset + 4));
    }
    cpu.interrupts[0] = 0;
    cpu.set_halted(bit(cpu.pc, 0));
    if (!vectors) return 1;
    return cpu.halted() ? -1 : 0;
}

InterruptResult cpu_interrupt(int level, int vector) {
    if (level < 1 || level > 7 || vector < spurious_vector || vector > 255) return InterruptResult::invalid;
    if (bit(cpu.interrupts[0], level)) return InterruptResult::already_pending;

    if (vector == autovector) vector = int(Vector::spurious_interrupt) + level;
    if (vector == spurious_vector) vector = int(Vector::spurious_interrupt);
    cpu.interrupts[0] |= 1 << level;
    cpu.interrupts[level] = u8(vector);
    cpu.set_halted(false);
    // From a handler, this makes the loop look at interrupts right after the running instruction.
    cpu_core.cycles_leftover += std::exchange(cpu_core.io_cycle_counter, -1) + 1;
    return InterruptResult::latched;
}

void cpu_drop_prefetch() { cpu_core.prefetch_address = 0; }

u16 cpu_read_word(u32 address) {
    address &= address_mask & ~1U;
    const ReadRegion* region = find_region(cpu.super_maps.read_word_map, address);
    if (!region) return 0xFFFF;
    if (!region->handler) return u16(read_direct<Size::word>(*region, address));

    u32 word = 0;
    call_between_slices([&] { word = region->handler(address, cpu.odometer); });
    return u16(word);
}

bool cpu_write_byte(u32 address, u8 value) {
    address &= address_mask;
    const WriteRegion* region = find_region(cpu.super_maps.write_byte_map, address);
    if (!region) return false;

    if (region->handler) {
        call_between_slices([&] { region->handler(address, value, cpu.odometer); });
    } else {
        write_direct<Size::byte>(*region, address, value);
    }
    cpu_drop_prefetch();
    return true;
}

void cpu_add_wait_states(i64 cycles) {
    constexpr i64 lowest = -max_cycle_count - 1;
    cpu_core.io_cycle_counter = i32(std::max(cpu_core.io_cycle_counter - cycles, lowest));
}

bool cpu_is_first_io_access() { return !cpu_core.marks.io_access_marker; }

void cpu_request_bus_error() { cpu_core.bus_error_request = true; }

void cpu_release_timeslice() { cpu_core.io_cycle_counter -= std::exchange(cpu_core.cycles_needed, 0); }

}  // namespace mirvo
