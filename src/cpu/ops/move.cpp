// MOVE, MOVEA and MOVEQ.
#include "cpu/ops/alu.h"
#include "cpu/ops/families.h"
#include "cpu/ops/patterns.h"

namespace mirvo::ops {
namespace {

// MOVE charges in pieces, so that its read and its write each carry the cycle at which they happen. Each
// piece is rounded on its own.
template <Size size, Mode source, Mode destination, unsigned x>
Next op_move(u16 opcode) {
    constexpr i32 before_read = word_operand_cycles<source>;
    constexpr i32 second_word = is_register(source) ? 0 : by_size<size>(0, 4);
    constexpr i32 before_write = destination == Mode::predec ? 4 : word_operand_cycles<destination>;
    constexpr i32 closing = destination == Mode::dn ? 4 : access_cycles<size>;

    if constexpr (source == Mode::predec || is_indexed(source)) take_pairing_credit();
    charge(on_grid(before_read));
    const u32 value = load<size, source>(ry(opcode));
    charge(second_word + on_grid(before_write));
    // After a fault the PC is at the exception's handler, whose first words are not ours to take.
    if (!(is_memory(source) && has_extension_words(destination) && cpu_core.marks.faulted)) {
        store<size, destination>(x, value);
    }
    set_logic_flags<size>(value);
    charge(closing);
    return finish_charged(before_read + second_word + before_write + closing, Credit::clear);
}

template <Size size, Mode source, unsigned x>
Next op_movea(u16 opcode) {
    const u32 value = sign_extend<size>(load<size, source>(ry(opcode)));
    cpu.a(x) = value;
    return finish(4 + operand_cycles<size, source>);
}

template <unsigned x>
Next op_moveq(u16 opcode) {
    cpu.d(x) = set_logic_flags<Size::long_word>(sign_extend<Size::byte>(opcode));
    return finish(4);
}

// The absolute destinations have their mode's second half in bits 11-9.
template <Mode destination, typename Visit>
void for_each_destination_register(const Pattern& pattern, const Visit& visit) {
    if constexpr (destination >= Mode::abs_word) {
        visit.template operator()<0>(pattern);
    } else {
        for_each_register(pattern, visit);
    }
}

template <Size size>
void define_line(const Pattern& line) {
    for_each_mode<data_alterable>([&]<Mode destination>() {
        for_each_destination_register<destination>(
            line.with_destination(destination), [&]<unsigned x>(const Pattern& pattern) {
                define_modes<modes_for(size, any_mode)>(
                    pattern, []<Mode source>() { return op_move<size, source, destination, x>; });
            });
    });
    if constexpr (size != Size::byte) {
        for_each_register(line.with_destination(Mode::an), []<unsigned x>(const Pattern& pattern) {
            define_modes<any_mode>(pattern, []<Mode source>() { return op_movea<size, source, x>; });
        });
    }
}

}  // namespace

void define_moves() {
    define_line<Size::byte>("0001 dddddd eeeeee");
    define_line<Size::long_word>("0010 dddddd eeeeee");
    define_line<Size::word>("0011 dddddd eeeeee");
    for_each_register("0111 xxx0 dddddddd",
                      []<unsigned x>(const Pattern& pattern) { define(pattern, op_moveq<x>); });
}

}  // namespace mirvo::ops
