// Arithmetic and logic with a constant: ORI, ANDI, SUBI, ADDI, EORI, CMPI, ADDQ and SUBQ.
#include "cpu/ops/alu.h"
#include "cpu/ops/families.h"
#include "cpu/ops/patterns.h"

namespace mirvo::ops {
namespace {

// The constant is an argument of apply, so its words are fetched before apply forms the
// destination address. That is their order in the instruction: constant first, then the operand's
// extension words.
template <Alu operation, Size size, Mode mode>
Next op_immediate(u16 opcode) {
    apply<operation, size, mode>(ry(opcode), immediate<size>());
    if constexpr (mode == Mode::dn) {
        // On a data register AND and CMP are 2 cycles cheaper than the rest, but only for long
        // words.
        return finish(by_size<size>(8, operation == Alu::and_ || operation == Alu::cmp ? 14 : 16));
    }
    // CMPI writes nothing back, so it pays for reading its operand plus 4 cycles instead of for a
    // read and a write.
    constexpr i32 work = operation == Alu::cmp ? 4 + operand_cycles<size, mode> : modify_cycles<size, mode>;
    return finish(operand_cycles<size, Mode::imm> + work);
}

template <Alu operation, Size size, Mode mode>
Next op_quick(u16 opcode) {
    // A field of 0 means 8: (0 - 1) & 7 is 7, plus 1 is 8.
    const u32 value = quick_value(opcode);
    if constexpr (mode == Mode::an) {
        // An address register changes in all 32 bits even for a word operation, and the flags stay
        // as they are. Negating the unsigned value wraps, so adding it subtracts: -1 is
        // 0xFFFFFFFF.
        cpu.a(ry(opcode)) += operation == Alu::add ? value : -value;
        return finish(8);
    } else {
        apply<operation, size, mode>(ry(opcode), value);
        return finish(mode == Mode::dn ? by_size<size>(4, 8) : modify_cycles<size, mode>);
    }
}

template <Alu operation>
void define_immediate(const Pattern& pattern) {
    define_forms<data_alterable>(pattern, []<Size s, Mode m>() { return op_immediate<operation, s, m>; });
}

template <Alu operation>
void define_quick(const Pattern& pattern) {
    // Unlike the immediate forms these include address registers, for which define_forms leaves
    // out the byte size. Size field 11 stays unclaimed here.
    define_forms<alterable>(pattern, []<Size s, Mode m>() { return op_quick<operation, s, m>; });
}

}  // namespace

void define_immediates() {
    define_immediate<Alu::or_>("0000 0000 ss eeeeee");
    define_immediate<Alu::and_>("0000 0010 ss eeeeee");
    define_immediate<Alu::sub>("0000 0100 ss eeeeee");
    define_immediate<Alu::add>("0000 0110 ss eeeeee");
    define_immediate<Alu::eor>("0000 1010 ss eeeeee");
    define_immediate<Alu::cmp>("0000 1100 ss eeeeee");
    define_quick<Alu::add>("0101 qqq0 ss eeeeee");
    define_quick<Alu::sub>("0101 qqq1 ss eeeeee");
}

}  // namespace mirvo::ops
