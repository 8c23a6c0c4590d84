/*
 * Runs short programs on the emulated processor and checks when each bus access happens, what
 * instructions cost alone and in pairs, and where a slice ends. A program is loaded first and its
 * registers are set after that; stepping or a slice then advances the global processor. The chip's
 * handlers log their accesses with the cycle, while `cpu.odometer` holds the total. The later
 * tests use the `on_access` hook to release the slice, raise an interrupt or add wait states in
 * the middle of an instruction.
 */
#include "cpu/cpu_test.h"

namespace mirvo {
namespace {

using Timing = CpuTest;

// In the log r and w stand for a read and a write, followed by the cycle since the program began.
// A long appears as two words 4 cycles apart, so move.l (a0),(a1) reads at 4 and 8 and writes at
// 12 and 16.
TEST_F(Timing, AccessesCarryTheCycleAtWhichTheyHappen) {
    const struct {
        const char* source;
        const char* accesses;
        i32 cycles;
    } cases[] = {
        {"move.w (a0),(a1)", "r4 w8", 12},
        {"move.l (a0),(a1)", "r4 r8 w12 w16", 20},
        {"move.l d0,-(a0)", "w4 w8", 12},
        {"move.l #1,4(a0)", "w16 w20", 24},
        {"move.b -(a0),2(a1,d0.w)", "r8 w20", 24},
        {"move.b d0,0x20010", "w12", 16},
        {"movea.l (a0),a1", "r0 r4", 12},
        {"tst.b -(a0)", "r8", 12},
        {"tst.l 2(a0)", "r8 r12", 16},
        {"add.w 2(a0,d0.w),d1", "r12", 16},
        {"sub.l -(a0),d1", "r12 r16", 20},
        {"or.w d0,(a0)", "r8 w8", 12},
        {"eor.l d0,-(a0)", "r16 r20 w16 w20", 24},
        {"adda.w (a0),a1", "r0", 12},
        {"clr.w (a0)", "r0 w0", 12},
        {"st (a0)", "r0 w0", 12},
        {"move.w sr,(a0)", "w0", 12},
        {"bclr #0,(a0)", "r0 w0", 16},
        {"addx.w -(a0),-(a1)", "r0 r0 w0", 20},
        {"cmpm.b (a0)+,(a1)+", "r0 r0", 12},
        {"movem.w d0-d2,(a0)", "w0 w4 w8", 20},
        {"movem.l d0-d1,-(a0)", "w8 w12 w16 w20", 24},
        {"movem.w (a0)+,d0-d1", "r0 r4", 20},
        {"movep.w d0,0(a0)", "w0 w0", 16},
        {"exg d1,d2; move.w -(a0),d0", "r12", 16},
        {"addi.w #1,(a0)", "r0 w0", 16},
        {"cmpi.l #1,(a0)", "r0 r4", 20},
        {"btst d1,(a0)", "r0", 8},
        {"bchg d1,2(a0,d0.w)", "r0 w0", 20},
        {"asr.w -(a0)", "r0 w0", 16},
        {"movep.l 0(a0),d0", "r0 r0 r0 r0", 24},
        {"move.w (a0),d0", "r4", 8},
        {"move.w -(a0),d0", "r8", 12},
        {"movea.w (a0),a1", "r0", 8},
        {"move.l d0,2(a0)", "w8 w12", 16},
        {"move.l (a0),2(a1,d0.w)", "r4 r8 w20 w24", 28},
        {"move.l #1,0x20010", "w20 w24", 28},
        {"or.l (a0),d0", "r8 r12", 16},
        {"cmp.l 2(a0,d0.w),d0", "r16 r20", 24},
        {"and.l d0,2(a0,d0.w)", "r20 r24 w20 w24", 28},
        {"cmpa.l (a0),a1", "r0 r4", 16},
        {"divu (a0),d0", "r0", 140},
        {"mulu (a0),d0", "r0", 48},
        {"sbcd -(a0),-(a1)", "r0 r0 w0", 20},
        {"subx.l -(a0),-(a1)", "r0 r4 r0 r4 w0 w4", 32},
        // Wait states move what follows them, except the second word of a long.
        {"not.w (a2)", "r0 w4", 20},
        {"move.l (a2),(a0)", "r4 r8 w20 w24", 28},
        {"or.w d0,(a3)", "r8 w12", 20},
        {"sbcd -(a3),-(a3)", "r0 r4 w8", 32},
        {"movep.w 0(a3),d0", "r0 r4", 24},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.source);
        const u32 end = load(test.source);
        // The offset of 0x10 keeps the predecrement forms inside the chip, where their accesses
        // are logged.
        cpu.a(0) = cpu.a(1) = chip + 0x10;
        // Each access here adds 4 wait cycles. not.w (a2) therefore writes at 4 instead of 0 and
        // costs 12 + 2 * 4 = 20. A long read still has its words at 4 and 8, and its 8 wait cycles
        // move the write from 12 to 20.
        cpu.a(2) = slow_chip;
        cpu.a(3) = slow_chip + 0x10;
        cpu.d(1) = 1;
        while (cpu.pc < end) step();
        EXPECT_EQ(accesses, test.accesses);
        EXPECT_EQ(cpu.odometer, test.cycles);
    }
}

TEST_F(Timing, PairsOfInstructionsShareTheBusGrid) {
    const std::pair<const char*, i32> cases[] = {
        // The pairing credit: who leaves it, who takes it, who lets it pass and who clears it.
        {"cmp.l d0,d1; move.w -(a0),d2", 8 + 8},
        {"cmp.b -(a0),d1; move.b 2(a0,d0.w),d2", 12 + 12},
        {"cmp.l -(a0),d1; move.w -(a0),d2", 20 + 12},
        {"cmpa.w (a0),a1; bra.w 1f; 1:", 12 + 8},
        {"lsl.w #2,d0; dbra d1,1f; 1:", 12 + 8},
        {"lsl.w #1,d0; dbra d1,1f; 1:", 8 + 12},
        {"lsl.w d1,d0; bra.w 1f; 1:", 8 + 8},
        {"lsl.l d1,d0; bra.w 1f; 1:", 12 + 12},
        {"exg d0,d2; movea.w -(a0),a1; move.w -(a0),d2", 8 + 12 + 8},
        {"exg d0,d2; add.w d0,d2; eor.w d0,d2; move.w d3,sr; bra.w 1f; 1:", 8 + 4 + 4 + 12 + 8},
        {"exg d0,d2; nop; bra.w 1f; 1:", 8 + 4 + 12},
        {"exg d0,d2; move.w (a0),d2; bra.w 1f; 1:", 8 + 8 + 12},
        {"exg d0,d2; mulu d0,d2; bra.w 1f; 1:", 8 + 40 + 12},
        // The refund of a taken short branch.
        {"not.l d0; bne.s 1f; nop; 1:", 8 + 8},
        {"not.l d0; bra.s 1f; nop; 1:", 8 + 12},
        {"not.l d0; beq.s 1f; nop; 1:", 8 + 8 + 4},
        {"not.l d0; eor.w d1,d0; bne.s 1f; nop; 1:", 8 + 4 + 8},
        {"clr.l d0; beq.s 1f; nop; 1:", 8 + 12},
        {"st d0; bne.s 1f; nop; 1:", 8 + 8},
        {"sne d0; bne.s 1f; nop; 1:", 8 + 12},
        {"mulu d1,d1; bne.s 1f; nop; 1:", 40 + 12},
        {"divu d1,d1; bne.s 1f; nop; 1:", 136 + 12},
        {"movem.w d0,2(a0,d0.w); bne.s 1f; nop; 1:", 20 + 8},
    };
    for (const auto& [source, cycles] : cases) {
        SCOPED_TRACE(source);
        const u32 end = load(source);
        cpu.a(0) = stack;
        cpu.d(1) = 1;
        // One case moves D3 to SR, and this value keeps it in supervisor mode with interrupts
        // masked.
        cpu.d(3) = 0x2700;
        while (cpu.pc < end) step();
        EXPECT_EQ(cpu.odometer, cycles);
    }
}

TEST_F(Timing, ASliceRunsAtLeastOneInstructionAndMayOverrun) {
    // The budget is checked between instructions, never within one. With 8, the nop uses 4, so the
    // 12-cycle move.l still starts and the slice ends at 16.
    for (const auto& [slice, cycles] : {std::pair{-8, 4}, {0, 4}, {8, 16}, {20, 20}}) {
        load("nop; move.l (a0),d0");
        EXPECT_EQ(cpu_exec(slice), exec_normal);
        EXPECT_EQ(cpu.odometer, cycles);
    }
}

TEST_F(Timing, AHandlerCanEndTheSliceOrInterruptIt) {
    const u32 end = load("move.w #0x2000,sr; tst.w 0x20000");
    // The tst.w reads the chip, so the release comes in the middle of it; the instruction finishes
    // and the slice stops after 32 of 1000 cycles.
    on_access = cpu_release_timeslice;
    cpu_exec(1000);
    EXPECT_EQ(cpu.odometer, 16 + 16);

    load("move.w #0x2000,sr; tst.w 0x20000");
    on_access = [] { cpu_interrupt(3, 64); };
    cpu_exec(100);
    // The frame holds SR and then the PC. The saved PC is the end of the program, so the interrupt
    // came straight after the tst.w that raised it. The cycles left over pay for the exception and
    // three words of the handler.
    EXPECT_EQ(long_at(cpu.a(7) + 2), end);
    EXPECT_EQ(cpu.pc, handler_of(64) + 2 * 3);
    EXPECT_EQ(cpu.odometer, 100);
}

TEST_F(Timing, WaitStatesSaturate) {
    load("move.l (a0),(a0)");
    cpu.a(0) = chip;
    // Each wait is far beyond 32 bits and is added at several accesses, so the count has to stop
    // at its maximum instead of wrapping round.
    on_access = [] { cpu_add_wait_states(i64{1} << 40); };
    step();
    EXPECT_EQ(cpu.odometer, max_cycle_count);
}

}  // namespace
}  // namespace mirvo
