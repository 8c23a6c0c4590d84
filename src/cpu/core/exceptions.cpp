#include "cpu/core/exceptions.h"

#include <bit>

#include "cpu/core/memory.h"

namespace mirvo {
namespace {

constexpr i32 group0_cycles = 56;
constexpr unsigned non_maskable_level = 7;

u32 read_vector(Vector vector) { return cpu_mem_read<Size::long_word>(4 * u32(vector)); }

// Switches to the supervisor stack and writes the PC and SR that every frame ends with. A7 itself is left
// to the caller, because a fault in these writes stacks its own frame from the same A7.
u32 stack_pc_and_sr(u32 pc) {
    const u16 sr = current_sr();
    set_system_byte((sr | sr_supervisor) & ~sr_trace);
    cpu_core.trace_pending = false;

    const u32 frame = cpu.a(7) - 6;
    cpu_mem_write<Size::long_word>(frame + 2, pc);
    cpu_mem_write<Size::word>(frame, sr);
    return frame;
}

void enter_group0(Vector vector) {
    const u32 fault_address = cpu_core.access_address;
    cpu.set_halted(false);
    cpu_core.stacking_group0 = true;

    // User mode may not read these two vectors, but the processor itself must.
    const ReadRegion* own_map = std::exchange(cpu.maps.read_word_map, cpu.super_maps.read_word_map);
    const u32 handler = read_vector(vector);
    cpu.maps.read_word_map = own_map;

    const u32 frame = stack_pc_and_sr(current_pc()) - 8;
    cpu_mem_write<Size::word>(frame + 6, 0);  // instruction word
    cpu_mem_write<Size::long_word>(frame + 2, fault_address);
    cpu_mem_write<Size::word>(frame, 0);  // status word
    cpu.a(7) = frame;

    cpu_core.stacking_group0 = false;
    cpu_core.marks.faulted = true;
    cpu_jump(handler);
}

}  // namespace

void cpu_exception(Vector vector) {
    cpu.set_halted(false);
    const u32 return_pc = current_pc();
    const u32 handler = read_vector(vector);
    cpu.a(7) = stack_pc_and_sr(return_pc);
    cpu_jump(handler);
}

void cpu_group0_exception(Vector vector) {
    if (cpu_core.stacking_group0) {
        cpu.set_halted(true);
    } else {
        enter_group0(vector);
    }
    charge(group0_cycles);
}

bool cpu_acknowledge_interrupt() {
    const unsigned level = std::bit_width(unsigned(cpu.interrupts[0]) >> 1);
    if (level <= cpu.interrupt_mask() && level != non_maskable_level) return false;

    cpu.interrupts[0] &= ~(1U << level);
    cpu_exception(Vector(cpu.interrupts[level]));
    cpu.sr = u16((cpu.sr & ~sr_interrupt_mask) | level << 8);
    charge(interrupt_cycles);
    return true;
}

}  // namespace mirvo
