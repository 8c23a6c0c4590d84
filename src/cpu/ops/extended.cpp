// Arithmetic that carries through X: ADDX, SUBX, ABCD and SBCD.
#include "cpu/ops/alu.h"
#include "cpu/ops/families.h"
#include "cpu/ops/patterns.h"

namespace mirvo::ops {
namespace {

using Calculation = u32 (*)(u32 destination, u32 source);

// Dy,Dx or -(Ay),-(Ax).
template <Calculation calculation, Size size, Mode mode, i32 cycles>
Next op_with_extend(u16 opcode) {
    // The source comes first, so its predecrement also does. With -(A0),-(A0) the source is the
    // element just below A0 and the destination the one below that.
    const u32 source = load<size, mode>(ry(opcode));
    // The calculation reads X and the old Z from the flags, so nothing before it may disturb them.
    modify<size, mode>(rx(opcode), [source](u32 value) { return calculation(value, source); });
    return finish(cycles);
}

template <Calculation calculation, Size size, i32 register_cycles>
void define_pair(const Pattern& pattern) {
    // Bit 3 of the opcode selects the form: 0 for registers, 1 for predecremented memory. Only the
    // register count varies between callers.
    define(pattern.with(3, 1, 0), op_with_extend<calculation, size, Mode::dn, register_cycles>);
    define(pattern.with(3, 1, 1), op_with_extend<calculation, size, Mode::predec, by_size<size>(18, 30)>);
}

template <Alu operation>
void define_binary(const Pattern& pattern) {
    for_each_size([&]<Size size>() {
        define_pair<calculate_extended<operation, size>, size, by_size<size>(4, 8)>(pattern.with_size(size));
    });
}

}  // namespace

void define_extended_arithmetic() {
    define_binary<Alu::sub>("1001 xxx1 ss 00myyy");
    define_binary<Alu::add>("1101 xxx1 ss 00myyy");
    // The decimal forms exist for bytes only, so their size field is fixed at 00.
    define_pair<calculate_decimal<Alu::sub>, Size::byte, 6>("1000 xxx1 00 00myyy");
    define_pair<calculate_decimal<Alu::add>, Size::byte, 6>("1100 xxx1 00 00myyy");
}

}  // namespace mirvo::ops
