// MULU, MULS, DIVU and DIVS.
#include "cpu/core/exceptions.h"
#include "cpu/ops/alu.h"
#include "cpu/ops/families.h"
#include "cpu/ops/patterns.h"

namespace mirvo::ops {
namespace {

template <bool is_signed, Mode mode>
Next op_multiply(u16 opcode) {
    const u32 source = load<Size::word, mode>(ry(opcode));
    u32& destination = cpu.d(rx(opcode));
    // Neither product can overflow. The largest signed one is 0x8000 times 0x8000, or 0x40000000,
    // and the largest unsigned one is 0xFFFE0001.
    const u32 product = is_signed ? u32(i16(destination) * i16(source)) : u16(destination) * source;
    destination = set_logic_flags<Size::long_word>(product);

    // The multiplier spends 2 cycles on every 1 bit or, when signed, on every change of bit.
    const int steps = int(count_ones(u16(is_signed ? source ^ source << 1 : source)));
    charge(on_grid(38 + 2 * steps + word_operand_cycles<mode>));
    return finish_charged(0);
}

// Division takes the same time whatever the operands are.
template <bool is_signed, Mode mode>
Next op_divide(u16 opcode) {
    const u32 source = load<Size::word, mode>(ry(opcode));
    // Must return before the host divides by zero. The destination register keeps its value.
    if (source == 0) {
        cpu_exception(Vector::zero_divide);
        return finish(38 + word_operand_cycles<mode>);
    }
    u32& destination = cpu.d(rx(opcode));
    // 64 bits are needed for 0x80000000 divided by -1, whose quotient of 2^31 does not fit in an
    // i32.
    const i64 dividend = is_signed ? i64{i32(destination)} : i64{destination};
    const i64 divisor = is_signed ? i64{i16(source)} : i64{source};
    const i64 quotient = dividend / divisor;

    // The quotient must survive being cut to 16 bits. If it does not, the register keeps its
    // dividend and only the flags change.
    if (quotient == (is_signed ? i64{i16(quotient)} : i64{u16(quotient)})) {
        // The remainder goes in the high half and takes the dividend's sign. Signed -7 / 2 gives
        // quotient -3 and remainder -1, stored as 0xFFFFFFFD.
        destination = u32(dividend % divisor) << 16 | set_logic_flags<Size::word>(u32(quotient));
    } else {
        flags() = {.v = true, .x = flags().x};
    }
    return finish((is_signed ? 150 : 133) + word_operand_cycles<mode>);
}

}  // namespace

void define_multiply_divide() {
    define_modes<data_modes>("1000 xxx0 11 eeeeee", []<Mode m>() { return op_divide<false, m>; });
    define_modes<data_modes>("1000 xxx1 11 eeeeee", []<Mode m>() { return op_divide<true, m>; });
    define_modes<data_modes>("1100 xxx0 11 eeeeee", []<Mode m>() { return op_multiply<false, m>; });
    define_modes<data_modes>("1100 xxx1 11 eeeeee", []<Mode m>() { return op_multiply<true, m>; });
}

}  // namespace mirvo::ops
