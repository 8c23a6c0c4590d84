// Jumps, calls, returns and stack frames: JMP, JSR, BSR, RTS, RTR, LINK and UNLK.
//
// A call jumps before it pushes, so a fault in the push stacks the call's target.
#include "cpu/ops/alu.h"
#include "cpu/ops/families.h"
#include "cpu/ops/patterns.h"

namespace mirvo::ops {
namespace {

template <Mode mode>
constexpr i32 jump_cycles = mode == Mode::ind        ? 8
                            : mode == Mode::abs_long ? 12
                            : is_indexed(mode)       ? 14
                                                     : 10;

template <Mode mode>
Next op_jmp(u16 opcode) {
    cpu_jump(effective_address<mode>(ry(opcode)));
    return finish(jump_cycles<mode>);
}

template <Mode mode>
Next op_jsr(u16 opcode) {
    const u32 target = effective_address<mode>(ry(opcode));
    const u32 return_address = current_pc();
    cpu_jump(target);
    push_long(return_address);
    return finish(8 + jump_cycles<mode>);
}

Next branch_to_subroutine(i32 distance) {
    const u32 return_address = current_pc();
    cpu_core.host_pc += distance;
    push_long(return_address);
    return finish(18);
}

Next op_bsr_byte(u16 opcode) { return branch_to_subroutine(i8(opcode)); }

// The displacement counts from its own word, which the PC has passed.
Next op_bsr_word(u16) { return branch_to_subroutine(i16(fetch_word()) - 2); }

Next op_rts(u16) {
    cpu_jump(pop<Size::long_word>());
    return finish(16);
}

Next op_rtr(u16) {
    flags().unpack(pop<Size::word>());
    cpu_jump(pop<Size::long_word>());
    return finish(20);
}

Next op_link(u16 opcode) {
    const u32 frame = cpu.a(7) -= 4;
    cpu_mem_write<Size::long_word>(frame, cpu.a(ry(opcode)));
    step_register(ry(opcode), frame);
    // After a fault the PC is at the exception's handler, whose first word is no displacement.
    if (!cpu_core.marks.faulted) cpu.a(7) += i16(fetch_word());
    return finish(16);
}

Next op_unlk(u16 opcode) {
    cpu.a(7) = cpu.a(ry(opcode));
    step_register(ry(opcode), pop<Size::long_word>());
    return finish(12);
}

}  // namespace

void define_subroutines() {
    define_modes<control_modes>("0100 1110 11 eeeeee", []<Mode m>() { return op_jmp<m>; });
    define_modes<control_modes>("0100 1110 10 eeeeee", []<Mode m>() { return op_jsr<m>; });
    define("0110 0001 dddddddd", op_bsr_byte);
    define("0110 0001 00000000", op_bsr_word);
    define("0100 1110 0111 0101", op_rts);
    define("0100 1110 0111 0111", op_rtr);
    define("0100 1110 0101 0yyy", op_link);
    define("0100 1110 0101 1yyy", op_unlk);
}

}  // namespace mirvo::ops
