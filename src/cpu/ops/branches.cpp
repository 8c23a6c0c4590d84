// The conditional instructions: Bcc with BRA, DBcc and Scc.
//
// A branch only moves the host PC. It looks up no fetch region and does not mind an odd target.
#include "cpu/ops/alu.h"
#include "cpu/ops/families.h"
#include "cpu/ops/patterns.h"

namespace mirvo::ops {
namespace {

// In the order of the opcode's condition field. Each odd one is the opposite of the one before it.
enum class Condition { t, f, hi, ls, cc, cs, ne, eq, vc, vs, pl, mi, ge, lt, gt, le };

template <Condition condition>
bool holds() {
    const Flags& f = flags();
    if constexpr (bit(unsigned(condition), 0)) return !holds<Condition{int(condition) - 1}>();
    switch (condition) {
    case Condition::hi: return !f.c && !f.z;
    case Condition::cc: return !f.c;
    case Condition::ne: return !f.z;
    case Condition::vc: return !f.v;
    case Condition::pl: return !f.n;
    case Condition::ge: return f.n == f.v;
    case Condition::gt: return f.n == f.v && !f.z;
    default: return true;
    }
}

// The displacement is the word that was fetched together with the opcode, whatever memory holds now.
Next op_bra_word() {
    cpu_core.host_pc += i16(cpu_core.opcode_dword >> 16);
    take_pairing_credit();
    return finish(10);
}

Next fall_through(i32 cycles) {
    cpu_core.host_pc += 2;
    return finish(cycles);
}

template <Condition condition>
Next op_bcc_word(u16) {
    return holds<condition>() ? op_bra_word() : fall_through(12);
}

template <Condition condition>
Next op_bcc_byte(u16 opcode) {
    if (!holds<condition>()) return finish(8);
    cpu_core.host_pc += i8(opcode);
    // A conditional branch gets back what the grid added to the instruction before it.
    const i32 refund = condition == Condition::t ? 0 : cpu_core.last_cycles & 3;
    charge(on_grid(10 - refund));
    return finish_charged(10);
}

template <Condition condition>
Next op_dbcc(u16 opcode) {
    if (holds<condition>()) return fall_through(12);
    const u16 counter = cpu.d(ry(opcode)) - 1;
    store<Size::word, Mode::dn>(ry(opcode), counter);
    return counter == 0xFFFF ? fall_through(14) : op_bra_word();
}

template <Condition condition, Mode mode>
Next op_scc(u16 opcode) {
    const bool met = holds<condition>();
    modify<Size::byte, mode>(ry(opcode), [met](u32) { return met ? 0xFFU : 0U; });
    if constexpr (mode != Mode::dn) return finish(modify_cycles<Size::byte, mode>);
    // Only ST tells the next instruction that it took 6 cycles.
    charge(on_grid(met ? 6 : 4));
    return finish_charged(condition == Condition::t ? 6 : 4);
}

template <Condition condition>
void define_condition() {
    const auto conditional = [](const Pattern& pattern) { return pattern.with(8, 4, unsigned(condition)); };
    define(conditional("0101 cccc 11 001yyy"), op_dbcc<condition>);
    define_modes<data_alterable>(conditional("0101 cccc 11 eeeeee"),
                                 []<Mode m>() { return op_scc<condition, m>; });
    if constexpr (condition != Condition::f) {  // its place is BSR's
        define(conditional("0110 cccc dddddddd"), op_bcc_byte<condition>);
        define(conditional("0110 cccc 00000000"), op_bcc_word<condition>);
    }
}

}  // namespace

void define_branches() {
    for_each_index<16>([]<unsigned condition>() { define_condition<Condition(condition)>(); });
}

}  // namespace mirvo::ops
