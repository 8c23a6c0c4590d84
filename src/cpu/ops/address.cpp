// LEA, PEA and EXG.
#include "cpu/ops/families.h"
#include "cpu/ops/patterns.h"

namespace mirvo::ops {
namespace {

// The operand's word cycles, fitted to the bus grid here, before op_pea() adds its own 8.
template <Mode mode>
constexpr i32 address_cycles = on_grid(word_operand_cycles<mode>);

template <Mode mode>
Next op_lea(u16 opcode) {
    // Only the address is worked out. Nothing is read through it, and all 32 bits go into An.
    cpu.a(rx(opcode)) = effective_address<mode>(ry(opcode));
    // Mode::index, which is d8(An,Xn) but not d8(PC,Xn), has a fixed count in place of the
    // computed one.
    return finish(mode == Mode::index ? 16 : address_cycles<mode>);
}

template <Mode mode>
Next op_pea(u16 opcode) {
    // The address is complete before the push starts, so PEA (A7) stacks the value A7 had
    // beforehand.
    push_long(effective_address<mode>(ry(opcode)));
    return finish(8 + address_cycles<mode>);
}

constexpr unsigned data_bank = 0;
constexpr unsigned address_bank = 8;

template <unsigned x_bank, unsigned y_bank>
Next op_exg(u16 opcode) {
    // Both banks lie in one array, address registers from entry 8: EXG D2,A3 swaps entries 2 and
    // 11.
    std::swap(cpu.registers[x_bank + rx(opcode)], cpu.registers[y_bank + ry(opcode)]);
    return finish(6, Credit::set);
}

}  // namespace

void define_address_instructions() {
    define_modes<control_modes>("0100 xxx1 11 eeeeee", []<Mode m>() { return op_lea<m>; });
    define_modes<control_modes>("0100 1000 01 eeeeee", []<Mode m>() { return op_pea<m>; });
    define("1100 xxx1 01 000yyy", op_exg<data_bank, data_bank>);
    define("1100 xxx1 01 001yyy", op_exg<address_bank, address_bank>);
    define("1100 xxx1 10 001yyy", op_exg<data_bank, address_bank>);
}

}  // namespace mirvo::ops
