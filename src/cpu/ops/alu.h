// Results and condition codes of the arithmetic and logic operations.
#pragma once

#include "cpu/ops/operands.h"

namespace mirvo::ops {

inline Flags& flags() { return cpu_core.flags; }

/// N and Z from the result, V and C clear. Returns the result cut to its size.
template <Size size>
u32 set_logic_flags(u32 result) {
    result &= mask_of<size>;
    flags().n = sign_of<size>(result);
    flags().z = result == 0;
    flags().v = flags().c = false;
    return result;
}

enum class Alu { add, sub, cmp, and_, or_, eor };

template <Alu operation>
constexpr u32 combine_bits(u32 a, u32 b) {
    if constexpr (operation == Alu::and_) return a & b;
    return operation == Alu::or_ ? a | b : a ^ b;
}

/// `a + b` or `a - b` in the type's width; true if it carries or borrows, and, for a signed type, if it
/// overflows.
template <bool subtract, typename Integer>
bool add_or_subtract_wraps(Integer a, Integer b, Integer& result) {
    return subtract ? __builtin_sub_overflow(a, b, &result) : __builtin_add_overflow(a, b, &result);
}

/// destination + source + carry, or destination - source - carry. Sets N, Z, V and C. The carry comes in
/// as a second step. Only one of the two steps can carry out, but both can overflow, and then the second
/// takes the first back.
template <Size size, bool subtract>
u32 add_or_subtract(u32 destination, u32 source, bool carry) {
    using Unsigned = unsigned_of<size>;
    using Signed = signed_of<size>;
    Unsigned result = 0;
    Signed signed_result = 0;
    const bool carried = add_or_subtract_wraps<subtract>(Unsigned(destination), Unsigned(source), result);
    flags().c = add_or_subtract_wraps<subtract>(result, Unsigned(carry), result) || carried;
    const bool overflowed =
        add_or_subtract_wraps<subtract>(Signed(destination), Signed(source), signed_result);
    flags().v = add_or_subtract_wraps<subtract>(signed_result, Signed(carry), signed_result) != overflowed;
    flags().n = sign_of<size>(result);
    flags().z = result == 0;
    return result;
}

/// The result of a two-operand instruction, setting its flags.
template <Alu operation, Size size>
u32 calculate(u32 destination, u32 source) {
    if constexpr (operation == Alu::add || operation == Alu::sub || operation == Alu::cmp) {
        const u32 result = add_or_subtract<size, operation != Alu::add>(destination, source, false);
        if constexpr (operation != Alu::cmp) flags().x = flags().c;
        return result;
    } else {
        return set_logic_flags<size>(combine_bits<operation>(destination, source));
    }
}

/// Applies an operation to an operand in place; a comparison only reads it.
template <Alu operation, Size size, Mode mode>
void apply(unsigned number, u32 source) {
    if constexpr (operation == Alu::cmp) {
        calculate<operation, size>(load<size, mode>(number), source);
    } else {
        modify<size, mode>(number, [source](u32 value) { return calculate<operation, size>(value, source); });
    }
}

/// ADDX, SUBX and NEGX. Z is only ever cleared, so that it speaks for a whole chain of them.
template <Alu operation, Size size>
u32 calculate_extended(u32 destination, u32 source) {
    const bool zero_so_far = flags().z;
    const u32 result = add_or_subtract<size, operation == Alu::sub>(destination, source, flags().x);
    flags().z &= zero_so_far;
    flags().x = flags().c;
    return result;
}

/// ABCD, SBCD and NBCD: the binary result, then corrected digit by digit.
template <Alu operation>
u32 calculate_decimal(u32 destination, u32 source) {
    constexpr int sign = operation == Alu::sub ? -1 : 1;
    const int x = flags().x;
    const int binary = int(destination) + sign * (int(source) + x);
    const int low_digit = int(destination & 15) + sign * (int(source & 15) + x);
    const int uncorrected = binary & 0xFF;

    int corrected = uncorrected;
    if ((uncorrected & 15) > 9 || low_digit != (low_digit & 15)) corrected += sign * 6;
    const bool high_carry = uncorrected > 0x99 || binary != uncorrected;
    flags().x = flags().c = high_carry || corrected < 0;
    if (high_carry) corrected += sign * 0x60;

    const u32 result = corrected & 0xFF;
    flags().n = bit(result, 7);
    flags().z &= result == 0;
    flags().v = false;
    return result;
}

}  // namespace mirvo::ops
