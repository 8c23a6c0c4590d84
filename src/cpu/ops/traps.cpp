// Instructions that raise exceptions: TRAP, TRAPV, CHK, lines A and F, and the illegal opcodes.
#include "cpu/core/exceptions.h"
#include "cpu/ops/alu.h"
#include "cpu/ops/families.h"
#include "cpu/ops/patterns.h"

namespace mirvo::ops {
namespace {

// The instruction is not run, and the frame points at its opcode.
Next refuse(Vector vector) {
    cpu_core.host_pc -= 2;
    cpu_exception(vector);
    return finish(34);
}

Next op_line_a(u16) { return refuse(Vector::line_a); }
Next op_line_f(u16) { return refuse(Vector::line_f); }

Next op_trap(u16 opcode) {
    cpu_exception(Vector(u8(Vector::first_trap) + (opcode & 15)));
    return finish(34);
}

Next op_trapv(u16) {
    if (!flags().v) return finish(4);
    cpu_exception(Vector::trapv);
    return finish(38);
}

template <Mode mode>
Next op_chk(u16 opcode) {
    const auto bound = i16(load<Size::word, mode>(ry(opcode)));
    const auto value = i16(cpu.d(rx(opcode)));
    flags() = {.n = value < 0, .x = flags().x};
    if (value >= 0 && value <= bound) return finish(10 + word_operand_cycles<mode>);
    cpu_exception(Vector::chk);
    return finish(40 + word_operand_cycles<mode>);
}

}  // namespace

Next op_illegal(u16) { return refuse(Vector::illegal_instruction); }

// ILLEGAL, and 0x4AFB beside it, are written on purpose rather than met by accident, so a profile of the
// handlers tells them from the gaps in the table.
Next op_illegal_4afb(u16) { return refuse(Vector::illegal_instruction); }
Next op_illegal_4afc(u16) { return refuse(Vector::illegal_instruction); }

Next cpu_privilege_violation() { return refuse(Vector::privilege_violation); }

void define_traps() {
    define("1010 nnnn nnnn nnnn", op_line_a);
    define("1111 nnnn nnnn nnnn", op_line_f);
    define("0100 1110 0100 vvvv", op_trap);
    define("0100 1110 0111 0110", op_trapv);
    define("0100 1010 1111 1011", op_illegal_4afb);
    define("0100 1010 1111 1100", op_illegal_4afc);
    define_modes<data_modes>("0100 xxx1 10 eeeeee", []<Mode m>() { return op_chk<m>; });
}

}  // namespace mirvo::ops
