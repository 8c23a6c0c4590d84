// Instructions on the status register and the processor's state: the SR, CCR and USP forms, RTE, STOP,
// RESET and NOP.
#include "cpu/ops/alu.h"
#include "cpu/ops/families.h"
#include "cpu/ops/patterns.h"

namespace mirvo::ops {
namespace {

// Checks the mode before the handler runs, hence before it can fetch an extension word. The
// violation steps the PC back by 2 to reach the opcode, which is right only while nothing after
// the opcode has been read.
template <OpcodeHandler handler>
Next privileged(u16 opcode) {
    return cpu.supervisor() ? handler(opcode) : cpu_privilege_violation();
}

// The `Next::dispatch` that `finish` returns is dropped in favour of `Next::sr_recheck`, because a
// new SR can change the interrupt mask and the mode.
Next write_sr(u32 sr, i32 cycles) {
    set_sr(sr);
    finish(cycles, Credit::keep);
    return Next::sr_recheck;
}

template <Mode mode>
Next op_move_from_sr(u16 opcode) {
    store<Size::word, mode>(ry(opcode), current_sr());
    return finish(mode == Mode::dn ? 6 : 8 + word_operand_cycles<mode>);
}

template <Mode mode>
Next op_move_to_ccr(u16 opcode) {
    flags().unpack(load<Size::word, mode>(ry(opcode)));
    return finish(12 + word_operand_cycles<mode>);
}

template <Mode mode>
Next op_move_to_sr(u16 opcode) {
    return write_sr(load<Size::word, mode>(ry(opcode)), 12 + word_operand_cycles<mode>);
}

template <Alu operation>
Next op_immediate_to_ccr(u16) {
    flags().unpack(combine_bits<operation>(flags().packed(), fetch_word()));
    return finish(20);
}

template <Alu operation>
Next op_immediate_to_sr(u16) {
    return write_sr(combine_bits<operation>(current_sr(), fetch_word()), 20);
}

Next op_move_to_usp(u16 opcode) {
    cpu.asp = cpu.a(ry(opcode));
    return finish(4);
}

Next op_move_from_usp(u16 opcode) {
    cpu.a(ry(opcode)) = cpu.asp;
    return finish(4);
}

Next op_reset(u16) {
    // Without a hook the instruction leaves at once and charges nothing.
    if (!cpu.reset_hook) return Next::exit_at_pc;
    call_machine([](i32 stamp) { cpu.reset_hook(stamp); });
    return finish(132);
}

Next op_nop(u16) { return finish(4); }

Next op_stop(u16) {
    set_sr(fetch_word());
    cpu.set_halted(true);
    // Charged before the clamp below, which turns 100 cycles left into 0 but keeps a debt of -4.
    finish(4, Credit::keep);
    // The rest of the slice passes while the processor waits.
    cpu_core.cycles_remaining = std::min(cpu_core.cycles_remaining, 0);
    return Next::out_of_cycles;
}

Next op_rte(u16) {
    // The frame holds the SR at +0 and the PC at +2, 6 bytes in all. A7 moves past it before the
    // SR is set, because leaving supervisor mode changes which stack A7 stands for. The saved
    // `frame` still finds the PC afterwards.
    const u32 frame = cpu.a(7);
    const u32 sr = cpu_mem_read<Size::word>(frame);
    step_register(7, frame + 6);
    set_sr(sr);
    cpu_jump(cpu_mem_read<Size::long_word>(frame + 2));
    finish(20, Credit::keep);
    // The slice ends here, so that the scheduler can raise what the handler was holding up.
    cpu_core.cycles_needed -= std::exchange(cpu_core.cycles_remaining, 0);
    // With 60 cycles remaining and 8 left over, the two exchanges take 68 off `cycles_needed` and
    // leave both counts at 0.
    cpu_core.cycles_needed -= std::exchange(cpu_core.cycles_leftover, 0);
    return Next::out_of_cycles;
}

// The size field chooses the register: byte reaches the CCR and is open to user code, word reaches
// the whole SR and needs supervisor mode.
template <Alu operation>
void define_immediate(const Pattern& pattern) {
    define(pattern.with_size(Size::byte), op_immediate_to_ccr<operation>);
    define(pattern.with_size(Size::word), privileged<op_immediate_to_sr<operation>>);
}

}  // namespace

void define_system_control() {
    define_modes<data_alterable>("0100 0000 11 eeeeee", []<Mode m>() { return op_move_from_sr<m>; });
    define_modes<data_modes>("0100 0100 11 eeeeee", []<Mode m>() { return op_move_to_ccr<m>; });
    define_modes<data_modes>("0100 0110 11 eeeeee", []<Mode m>() { return privileged<op_move_to_sr<m>>; });
    define_immediate<Alu::or_>("0000 0000 ss 111100");
    define_immediate<Alu::and_>("0000 0010 ss 111100");
    define_immediate<Alu::eor>("0000 1010 ss 111100");
    define("0100 1110 0110 0yyy", privileged<op_move_to_usp>);
    define("0100 1110 0110 1yyy", privileged<op_move_from_usp>);
    define("0100 1110 0111 0000", privileged<op_reset>);
    define("0100 1110 0111 0001", op_nop);
    define("0100 1110 0111 0010", privileged<op_stop>);
    define("0100 1110 0111 0011", privileged<op_rte>);
}

}  // namespace mirvo::ops
