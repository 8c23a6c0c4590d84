// MOVE, MOVEA and MOVEQ.
#include "cpu/ops/alu.h"
#include "cpu/ops/families.h"
#include "cpu/ops/patterns.h"

namespace mirvo::ops {
namespace {

// MOVE charges in pieces, so that its read and its write each carry the cycle at which they happen. Each
// piece is rounded on its own.
template <Size size, Mode source, Mode destination>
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
        store<size, destination>(rx(opcode), value);
    }
    set_logic_flags<size>(value);
    charge(closing);
    return finish_charged(before_read + second_word + before_write + closing, Credit::clear);
}

template <Size size, Mode source>
Next op_movea(u16 opcode) {
    const u32 value = sign_extend<size>(load<size, source>(ry(opcode)));
    cpu.a(rx(opcode)) = value;
    return finish(4 + operand_cycles<size, source>);
}

Next op_moveq(u16 opcode) {
    cpu.d(rx(opcode)) = set_logic_flags<Size::long_word>(sign_extend<Size::byte>(opcode));
    return finish(4);
}

template <Size size>
void define_line(const Pattern& line) {
    for_each_mode<data_alterable>([&]<Mode destination>() {
        define_modes<modes_for(size, any_mode)>(line.with_destination(destination), []<Mode source>() {
            return op_move<size, source, destination>;
        });
    });
    if constexpr (size != Size::byte) {
        define_modes<any_mode>(line.with_destination(Mode::an),
                               []<Mode source>() { return op_movea<size, source>; });
    }
}

}  // namespace

void define_moves() {
    define_line<Size::byte>("0001 dddddd eeeeee");
    define_line<Size::long_word>("0010 dddddd eeeeee");
    define_line<Size::word>("0011 dddddd eeeeee");
    define("0111 xxx0 dddddddd", op_moveq);
}

}  // namespace mirvo::ops
