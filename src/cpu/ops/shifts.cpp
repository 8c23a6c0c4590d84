// Shifts and rotates.
#include <algorithm>

#include "cpu/ops/alu.h"
#include "cpu/ops/families.h"
#include "cpu/ops/patterns.h"

namespace mirvo::ops {
namespace {

// In the order of the opcode's type field.
enum class Shift { arithmetic, logical, through_x, rotate };

// The result may still have bits above the operand's size; shift() passes it through
// set_logic_flags, whose return value it hands on.
struct Shifted {
    u64 result;
    bool carry;  // the last bit moved out
};

// Rotates the low `width` bits of `value` to the left by 0 to `width` places.
constexpr u64 rotate_left(u64 value, unsigned width, unsigned count) {
    // Needs a value with no bits above the width. Both ends of the range give the value back: at 0
    // the right shift leaves nothing, and at the full width it leaves the value itself.
    return (value << count | value >> (width - count)) & ((u64{1} << width) - 1);
}

// Counts run from 1 to 63. Working in 64 bits makes those beyond the operand's size come out right.
template <Shift kind, bool left, Size size>
Shifted move_bits(u64 value, unsigned count) {
    constexpr unsigned width = bits_in<size>;
    if constexpr (kind == Shift::through_x) {
        constexpr unsigned ring = width + 1;
        // X joins the operand as its top bit, so a byte turns in a ring of 9. Turning right by n
        // is turning left by 9 - n.
        const unsigned places = left ? count % ring : ring - count % ring;
        // For a byte of 0x01 with X clear, one place right is 8 places left: the ring becomes
        // 0x100, so the result is 0 and the new X and carry are 1.
        const u64 rotated = rotate_left(u64{flags().x} << width | value, ring, places);
        return {rotated, (rotated >> width) != 0};
    } else if constexpr (kind == Shift::rotate) {
        const u64 rotated = rotate_left(value, width, left ? count % width : width - count % width);
        // The last bit moved out has come in again at the other end: at bit 0 after a left rotate,
        // at the top bit after a right one. This also holds when the count is a multiple of the
        // width and the value is unchanged.
        return {rotated, bit(u32(rotated), left ? 0 : width - 1)};
    } else if constexpr (left) {
        // The last bit moved out stands just above the operand: byte 0x81 moved by 1 is 0x102, so
        // the result is 0x02 with carry. Beyond the width the carry is 0.
        return {value << count, (value << count >> width & 1) != 0};
    } else {
        // An arithmetic shift widens with the sign, so large counts leave only copies of it: byte
        // 0x80 moved right by 10 gives 0xFF with carry. A count of 0 would make the carry's shift
        // negative.
        const i64 extended = kind == Shift::arithmetic ? i64{sign_extend<size>(u32(value))} : i64(value);
        return {u64(extended >> count), (extended >> (count - 1) & 1) != 0};
    }
}

// ASL overflows if the sign changes at any step, even if it changes back.
template <Size size>
bool sign_ever_changes(u32 value, unsigned count) {
    // The wide number keeps every bit moved out, and it equals its own sign extension only if all
    // of them match the final sign. Byte 0x40 moved by 1 is 128 against -128, an overflow; 0xC0
    // gives -128 both times. Capping the count at the width keeps bits from falling off the top of
    // the 64, and by then any value but 0 has already overflowed.
    const i64 shifted = i64{sign_extend<size>(value)} << std::min(count, bits_in<size>);
    return shifted != sign_extend<size>(u32(shifted));
}

template <Shift kind, bool left, Size size>
u32 shift(u32 value, unsigned count) {
    const Shifted shifted = move_bits<kind, left, size>(value, count);
    // The order matters: move_bits has already used the old X, and C, X and V are set after the
    // logic flags so that they replace what those left. Plain rotates do not touch X.
    const u32 result = set_logic_flags<size>(u32(shifted.result));
    flags().c = shifted.carry;
    if constexpr (kind != Shift::rotate) flags().x = shifted.carry;
    if constexpr (kind == Shift::arithmetic && left) flags().v = sign_ever_changes<size>(value, count);
    return result;
}

template <Shift kind, bool left, Size size, Mode mode>
void shift_operand(u16 opcode, unsigned count) {
    modify<size, mode>(ry(opcode), [count](u32 value) { return shift<kind, left, size>(value, count); });
}

template <Size size>
constexpr i32 shift_cycles(unsigned count) {
    return by_size<size>(6, 8) + 2 * i32(count);
}

template <Shift kind, bool left, Size size>
Next op_shift_by_constant(u16 opcode) {
    shift_operand<kind, left, size, Mode::dn>(opcode, quick_value(opcode));
    const i32 nominal = shift_cycles<size>(quick_value(opcode));
    // The credit depends on whether the time is a multiple of 4: a word shifted by 1 takes 8
    // cycles and clears it, by 2 takes 10 and sets it.
    return finish(nominal, nominal % 4 != 0 ? Credit::set : Credit::clear);
}

// What these forms tell the next instruction does not depend on how far they shift.
template <Shift kind, bool left, Size size>
Next op_shift_by_register(u16 opcode) {
    // Copied before the operand changes, since both fields may name the same register.
    const unsigned count = cpu.d(rx(opcode)) % 64;
    // move_bits needs a count of at least 1. With 0 the operand and X stay as they are, and C is
    // cleared, except that a rotate through X copies X into it.
    if (count == 0) {
        set_logic_flags<size>(cpu.d(ry(opcode)));
        flags().c = kind == Shift::through_x && flags().x;
        return finish(shift_cycles<size>(0));
    }
    shift_operand<kind, left, size, Mode::dn>(opcode, count);
    charge(on_grid(shift_cycles<size>(count)));
    return finish_charged(shift_cycles<size>(0), size == Size::long_word ? Credit::clear : Credit::set);
}

template <Shift kind, bool left, Mode mode>
Next op_shift_memory(u16 opcode) {
    // The memory forms have no count field and no size field; they move a word by one place.
    shift_operand<kind, left, Size::word, mode>(opcode, 1);
    return finish(modify_cycles<Size::word, mode>);
}

template <Shift kind, bool left>
void define_shift() {
    // Bit 8 is the direction, 1 for left. The type field is at bits 4-3 in the register forms but
    // at bits 10-9 in the memory form, whose low six bits hold the address.
    const auto of_kind = [](const Pattern& pattern, unsigned type_bit) {
        return pattern.with(8, 1, left).with(type_bit, 2, unsigned(kind));
    };
    define_sizes(of_kind("1110 cccd ss 0ttyyy", 3),
                 []<Size s>() { return op_shift_by_constant<kind, left, s>; });
    define_sizes(of_kind("1110 xxxd ss 1ttyyy", 3),
                 []<Size s>() { return op_shift_by_register<kind, left, s>; });
    define_modes<memory_alterable>(of_kind("1110 0ttd 11 eeeeee", 9),
                                   []<Mode m>() { return op_shift_memory<kind, left, m>; });
}

}  // namespace

void define_shifts() {
    // The index becomes the type field, so the order of Shift's members decides which opcodes each
    // kind gets.
    for_each_index<4>([]<unsigned kind>() {
        define_shift<Shift(kind), false>();
        define_shift<Shift(kind), true>();
    });
}

}  // namespace mirvo::ops
