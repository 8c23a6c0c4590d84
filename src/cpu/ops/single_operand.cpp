// NEGX, CLR, NEG, NOT, NBCD, TST, TAS, SWAP and EXT.
#include "cpu/ops/alu.h"
#include "cpu/ops/families.h"
#include "cpu/ops/patterns.h"

namespace mirvo::ops {
namespace {

// Only a data register has a price of its own; in memory the operand is paid for as a read and a
// write.
template <Size size, Mode mode>
constexpr i32 single_operand_cycles = mode == Mode::dn ? by_size<size>(4, 6) : modify_cycles<size, mode>;

template <Size size, Mode mode>
Next op_negx(u16 opcode) {
    // Negation is subtraction from 0, here with X taking part, so the result and flags come from
    // the calculation for extended subtraction.
    modify<size, mode>(ry(opcode), [](u32 value) { return calculate_extended<Alu::sub, size>(0, value); });
    return finish(single_operand_cycles<size, mode>);
}

// The 68000 reads what it is about to clear.
template <Size size, Mode mode>
Next op_clr(u16 opcode) {
    // The value read is ignored, but going through modify keeps the read on the bus ahead of the
    // write.
    modify<size, mode>(ry(opcode), [](u32) { return set_logic_flags<size>(0); });
    return finish(mode == Mode::dn ? by_size<size>(4, 8) : modify_cycles<size, mode>);
}

template <Size size, Mode mode>
Next op_neg(u16 opcode) {
    // Shares the subtraction's flag rules by computing 0 - value.
    modify<size, mode>(ry(opcode), [](u32 value) { return calculate<Alu::sub, size>(0, value); });
    return finish(single_operand_cycles<size, mode>);
}

template <Size size, Mode mode>
Next op_not(u16 opcode) {
    // For bytes and words ~value has bits set above the size: 0x0F becomes 0xFFFFFFF0. store ORs
    // its value into the register, so what set_logic_flags returns must be cut to size.
    modify<size, mode>(ry(opcode), [](u32 value) { return set_logic_flags<size>(~value); });
    return finish(single_operand_cycles<size, mode>);
}

template <Mode mode>
Next op_nbcd(u16 opcode) {
    // The decimal counterpart of NEGX, for bytes only.
    modify<Size::byte, mode>(ry(opcode), [](u32 value) { return calculate_decimal<Alu::sub>(0, value); });
    return finish(mode == Mode::dn ? 6 : modify_cycles<Size::byte, mode>);
}

template <Size size, Mode mode>
Next op_tst(u16 opcode) {
    // Charged in pieces: the time for forming the address goes before the load, so that the read
    // happens at its own cycle, and the access is charged after it.
    charge(on_grid(word_operand_cycles<mode>));
    set_logic_flags<size>(load<size, mode>(ry(opcode)));
    charge(mode == Mode::dn ? 4 : access_cycles<size>);
    return finish_charged(4 + operand_cycles<size, mode>);
}

template <Mode mode>
Next op_tas(u16 opcode) {
    // The flags describe the old byte, before bit 7 is set: 0x00 sets Z and is written back as
    // 0x80.
    modify<Size::byte, mode>(ry(opcode), [](u32 value) { return set_logic_flags<Size::byte>(value) | 0x80; });
    return finish(mode == Mode::dn ? 4 : 14 + word_operand_cycles<mode>);
}

Next op_swap(u16 opcode) {
    // Turning by 16 exchanges the halves, 0x12345678 to 0x56781234, and the flags judge the whole
    // new long word.
    cpu.d(ry(opcode)) = set_logic_flags<Size::long_word>(std::rotl(cpu.d(ry(opcode)), 16));
    return finish(4);
}

template <Size from, Size to>
Next op_ext(u16 opcode) {
    // Loads at the larger size, but sign_extend looks only at the smaller one. Byte 0x80 becomes
    // word 0xFF80 with the register's high half kept; word 0x8000 becomes 0xFFFF8000.
    modify<to, Mode::dn>(ry(opcode), [](u32 value) { return set_logic_flags<to>(sign_extend<from>(value)); });
    return finish(4);
}

}  // namespace

void define_single_operand() {
    define_forms<data_alterable>("0100 0000 ss eeeeee", []<Size s, Mode m>() { return op_negx<s, m>; });
    define_forms<data_alterable>("0100 0010 ss eeeeee", []<Size s, Mode m>() { return op_clr<s, m>; });
    define_forms<data_alterable>("0100 0100 ss eeeeee", []<Size s, Mode m>() { return op_neg<s, m>; });
    define_forms<data_alterable>("0100 0110 ss eeeeee", []<Size s, Mode m>() { return op_not<s, m>; });
    // define_forms fills size fields 00 to 10 only, which leaves 11 under the same leading bits to
    // TAS.
    define_forms<data_alterable>("0100 1010 ss eeeeee", []<Size s, Mode m>() { return op_tst<s, m>; });
    define_modes<data_alterable>("0100 1000 00 eeeeee", []<Mode m>() { return op_nbcd<m>; });
    define_modes<data_alterable>("0100 1010 11 eeeeee", []<Mode m>() { return op_tas<m>; });
    define("0100 1000 01 000yyy", op_swap);
    // These two take the data-register mode of the encoding that MOVEM uses for storing to memory.
    // MOVEM does not define that mode, so the order of the families does not matter here.
    define("0100 1000 10 000yyy", op_ext<Size::byte, Size::word>);
    define("0100 1000 11 000yyy", op_ext<Size::word, Size::long_word>);
}

}  // namespace mirvo::ops
