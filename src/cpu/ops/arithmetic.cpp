// ADD, SUB, CMP, AND, OR and EOR with a data register, their address forms, and CMPM.
#include "cpu/ops/alu.h"
#include "cpu/ops/families.h"
#include "cpu/ops/patterns.h"

namespace mirvo::ops {
namespace {

// The cycles are charged in two parts around the access, so finish_charged() gets `nominal` only
// as the count to report, not to charge again.
template <Alu operation, Size size, Mode mode>
Next op_to_register(u16 opcode) {
    // A long costs 6 plus its operand when the source is in memory or the operation is a compare,
    // else 8.
    constexpr i32 long_base = is_memory(mode) || operation == Alu::cmp ? 6 : 8;
    constexpr i32 nominal = by_size<size>(4, long_base) + operand_cycles<size, mode>;
    // Only a compare whose count is off the grid sets the credit. A base of 6 with an operand
    // count that is a multiple of 4 leaves 2 over and qualifies; a base of 4 does not.
    constexpr bool pairs = operation == Alu::cmp && nominal % 4 != 0;

    // Charged ahead of the load because call_machine() derives a handler's stamp from
    // `cycles_remaining`. Moving this below the load would give the handler too early a cycle.
    if constexpr (is_memory(mode)) charge(on_grid(operand_cycles<size, mode>));
    apply<operation, size, Mode::dn>(rx(opcode), load<size, mode>(ry(opcode)));
    charge(is_memory(mode) ? access_cycles<size> : on_grid(nominal));
    return finish_charged(nominal, pairs ? Credit::set : Credit::keep);
}

// These forms leave `last_cycles` and the pairing credit to the instruction before them.
template <Alu operation, Size size, Mode mode>
Next op_from_register(u16 opcode) {
    // As in op_to_register(), this precedes the access so that a handler's stamp includes it. The
    // last access is charged afterwards. EOR to a data register skips this and pays only that
    // final charge.
    if constexpr (is_memory(mode)) charge(on_grid(4 + operand_cycles<size, mode>));
    apply<operation, size, mode>(ry(opcode), load<size, Mode::dn>(rx(opcode)));
    charge(access_cycles<size>);
    return Next::dispatch;
}

template <Alu operation, Size size, Mode mode>
Next op_to_address_register(u16 opcode) {
    // The source is loaded before the destination is used, so ADDA.L (A0)+,A0 adds to the already
    // incremented A0. A word of 0xFFFE becomes 0xFFFFFFFE, which makes ADDA.W subtract 2.
    const u32 source = sign_extend<size>(load<size, mode>(ry(opcode)));
    u32& destination = cpu.a(rx(opcode));
    if constexpr (operation == Alu::cmp) {
        constexpr i32 nominal = 6 + operand_cycles<size, mode>;
        // CMPA compares all 32 bits, even with a word source.
        calculate<operation, Size::long_word>(destination, source);
        return finish(nominal, nominal % 4 != 0 ? Credit::set : Credit::clear);
    } else {
        // d8(An,Xn), unlike d8(PC,Xn), does not get the faster long form.
        constexpr i32 long_base = is_memory(mode) && mode != Mode::index ? 6 : 8;
        // This bypasses calculate() because ADDA and SUBA leave the condition codes alone.
        // Negating the unsigned source wraps, so adding it subtracts.
        destination += operation == Alu::add ? source : -source;
        return finish(by_size<size>(8, long_base) + operand_cycles<size, mode>);
    }
}

template <Size size>
Next op_cmpm(u16 opcode) {
    // The source is read, and Ay incremented, before Ax is used. CMPM.W (A0)+,(A0)+ thus compares
    // two successive words, the second being the destination.
    apply<Alu::cmp, size, Mode::postinc>(rx(opcode), load<size, Mode::postinc>(ry(opcode)));
    return finish(by_size<size>(12, 20));
}

template <Alu operation, Modes sources>
void define_to_register(const Pattern& pattern) {
    define_forms<sources>(pattern, []<Size s, Mode m>() { return op_to_register<operation, s, m>; });
}

template <Alu operation, Modes destinations>
void define_from_register(const Pattern& pattern) {
    define_forms<destinations>(pattern, []<Size s, Mode m>() { return op_from_register<operation, s, m>; });
}

template <Alu operation>
void define_to_address_register(const Pattern& pattern) {
    // Here bit 8 alone gives the size, 0 for word and 1 for long, since the usual size field holds
    // 11.
    define_modes<any_mode>(pattern.with(8, 1, 0),
                           []<Mode m>() { return op_to_address_register<operation, Size::word, m>; });
    define_modes<any_mode>(pattern.with(8, 1, 1),
                           []<Mode m>() { return op_to_address_register<operation, Size::long_word, m>; });
}

}  // namespace

void define_arithmetic() {
    define_to_register<Alu::or_, data_modes>("1000 xxx0 ss eeeeee");
    define_to_register<Alu::sub, any_mode>("1001 xxx0 ss eeeeee");
    define_to_register<Alu::cmp, any_mode>("1011 xxx0 ss eeeeee");
    define_to_register<Alu::and_, data_modes>("1100 xxx0 ss eeeeee");
    define_to_register<Alu::add, any_mode>("1101 xxx0 ss eeeeee");

    // Register operands are left out because those encodings belong to others: 1000 xxx1 00 000yyy
    // is SBCD, for example. EOR may take a data register, as only the 001 mode of its group is
    // used elsewhere, by CMPM.
    define_from_register<Alu::or_, memory_alterable>("1000 xxx1 ss eeeeee");
    define_from_register<Alu::sub, memory_alterable>("1001 xxx1 ss eeeeee");
    define_from_register<Alu::eor, data_alterable>("1011 xxx1 ss eeeeee");
    define_from_register<Alu::and_, memory_alterable>("1100 xxx1 ss eeeeee");
    define_from_register<Alu::add, memory_alterable>("1101 xxx1 ss eeeeee");

    define_to_address_register<Alu::sub>("1001 xxxs 11 eeeeee");
    define_to_address_register<Alu::cmp>("1011 xxxs 11 eeeeee");
    define_to_address_register<Alu::add>("1101 xxxs 11 eeeeee");

    define_sizes("1011 xxx1 ss 001yyy", []<Size s>() { return op_cmpm<s>; });
}

}  // namespace mirvo::ops
