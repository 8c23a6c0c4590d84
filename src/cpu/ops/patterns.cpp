/*
 * Turns the text of a bit pattern into two masks, and those into the table entries that a handler
 * fills. One mask marks the decided bits and the other holds their values, with 0 wherever a bit
 * is still open. Narrowing returns a copy, so one pattern can be the start for many handlers.
 */
#include "cpu/ops/patterns.h"

#include <bit>

namespace mirvo::ops {

Pattern::Pattern(const char* bits) {
    for (const char letter : std::string_view(bits)) {
        if (letter == ' ') continue;
        fixed_ = fixed_ << 1 | unsigned(letter == '0' || letter == '1');
        value_ = value_ << 1 | unsigned(letter == '1');
    }
}

Pattern Pattern::with(unsigned lowest, unsigned width, unsigned value) const {
    Pattern narrower = *this;
    narrower.fixed_ |= ((1U << width) - 1) << lowest;
    // The value is ORed in, so it must fit the width, and a bit already fixed to 1 cannot be
    // turned back to 0.
    narrower.value_ |= value << lowest;
    return narrower;
}

// Sizes of 1, 2 and 4 bytes become field values 0, 1 and 2.
Pattern Pattern::with_size(Size size) const { return with(6, 2, std::countr_zero(unsigned(size))); }

Pattern Pattern::with_mode(Mode mode) const { return with_operand(mode, 3, 0); }

Pattern Pattern::with_destination(Mode mode) const { return with_operand(mode, 6, 9); }

Pattern Pattern::with_operand(Mode mode, unsigned mode_bit, unsigned register_bit) const {
    if (mode < Mode::abs_word) return with(mode_bit, 3, unsigned(mode));
    // From abs_word on, the mode field is 7 and the register field tells the modes apart: abs_long
    // is 7 with register 1.
    return with(mode_bit, 3, 7).with(register_bit, 3, unsigned(mode) - unsigned(Mode::abs_word));
}

void Pattern::assign(OpcodeHandler handler) const {
    const unsigned open_bits = ~fixed_ & 0xFFFF;
    // Counts down through every combination of the open bits.
    for (unsigned open = open_bits;; open = (open - 1) & open_bits) {
        opcode_table[value_ | open] = handler;
        if (open == 0) return;
    }
}

}  // namespace mirvo::ops
