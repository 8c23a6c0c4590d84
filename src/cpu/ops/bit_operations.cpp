// BTST, BCHG, BCLR and BSET.
#include "cpu/ops/alu.h"
#include "cpu/ops/families.h"
#include "cpu/ops/patterns.h"

namespace mirvo::ops {
namespace {

// The values are the opcode's bits 7 and 6, which define_operation() fills in from them, so the
// order must not change.
enum class BitOperation { test, change, clear, set };

template <BitOperation operation>
u32 test_and_alter(u32 value, u32 mask) {
    // Z describes the bit as it was before the change. With value 1010 and mask 0010 in binary, Z
    // is clear and BCLR returns 1000.
    flags().z = (value & mask) == 0;
    if constexpr (operation == BitOperation::change) return value ^ mask;
    return operation == BitOperation::clear ? value & ~mask : value | mask;
}

// The bit's number is an immediate or in a data register. Registers have 32 bits, memory has 8.
template <BitOperation operation, Mode number_mode, Mode mode>
Next op_bit(u16 opcode) {
    constexpr Size size = mode == Mode::dn ? Size::long_word : Size::byte;
    constexpr i32 number_cycles = word_operand_cycles<number_mode>;
    // The number wraps at the operand's width: 12 selects bit 12 of a register but bit 4 of a
    // memory byte. It must be loaded before the operand, since an immediate number comes ahead of
    // the operand's own extension words in the instruction stream.
    const u32 mask = 1U << load<Size::byte, number_mode>(rx(opcode)) % bits_in<size>;

    if constexpr (operation == BitOperation::test) {
        // BTST only loads and never stores, which is why it can be defined for data_modes while
        // the other three need data_alterable.
        flags().z = (load<size, mode>(ry(opcode)) & mask) == 0;
        return finish(number_cycles + (mode == Mode::dn ? 6 : 4 + word_operand_cycles<mode>));
    } else {
        modify<size, mode>(ry(opcode), [mask](u32 value) { return test_and_alter<operation>(value, mask); });
        return finish(number_cycles + 8 + word_operand_cycles<mode>);
    }
}

template <BitOperation operation, Modes operands>
void define_operation() {
    define_modes<operands>(Pattern("0000 1000 oo eeeeee").with(6, 2, unsigned(operation)),
                           []<Mode m>() { return op_bit<operation, Mode::imm, m>; });
    define_modes<operands>(Pattern("0000 xxx1 oo eeeeee").with(6, 2, unsigned(operation)),
                           []<Mode m>() { return op_bit<operation, Mode::dn, m>; });
}

}  // namespace

void define_bit_operations() {
    define_operation<BitOperation::test, data_modes>();
    define_operation<BitOperation::change, data_alterable>();
    define_operation<BitOperation::clear, data_alterable>();
    define_operation<BitOperation::set, data_alterable>();
}

}  // namespace mirvo::ops
