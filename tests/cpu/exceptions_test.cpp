/*
 * Runs short programs into traps, faults, traces and interrupts, and checks the stack frame, the
 * status register, the handler reached and the cycles charged. A test loads a program, then
 * adjusts registers, because load() resets the processor, and then steps or runs a slice. Plain
 * exceptions stack 6 bytes, SR and then PC; bus and address errors stack 14, with the same two at
 * the end and the faulting address 2 bytes into the frame. Vector n leads to handler_of(n), so the
 * PC tells which exception was taken last.
 */
#include "cpu/cpu_test.h"

namespace mirvo {
namespace {

struct Exceptions : CpuTest {
    // Assigning SR directly does not exchange the stack pointers, so it is done by hand: asp keeps
    // the pointer of the mode that is not active, here the supervisor's.
    static void enter_user_mode() {
        cpu.sr = 0;
        cpu.asp = std::exchange(cpu.a(7), 0x7000);
    }
};

TEST_F(Exceptions, InstructionsStackTheRightPcAndCost) {
    const struct {
        const char* source;
        // An instruction that is refused stacks its own address; one that ran and then trapped
        // stacks the address after it, with any immediate word skipped.
        u32 vector, stacked_pc;
        i32 cycles;
    } cases[] = {
        {"illegal", 4, origin, 36},
        {".word 0xa123", 10, origin, 36},
        {".word 0xffff", 11, origin, 36},
        {"trap #15", 47, origin + 2, 36},
        {"trapv", 7, origin + 2, 40},
        {"divu #0,d0", 5, origin + 4, 44},
        {"chk #-5,d0", 6, origin + 4, 44},
        {"move.w #0x2700,sr", 8, origin, 36},
        {"stop #0", 8, origin, 36},
        {"rte", 8, origin, 36},
        {"reset", 8, origin, 36},
        {"move.l usp,a0", 8, origin, 36},
        {"eori.w #0x2000,sr", 8, origin, 36},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.source);
        load(test.source);
        enter_user_mode();
        // The 2 is the overflow flag, without which trapv would not trap.
        cpu.sr = sr_trace | 2;
        step();
        EXPECT_EQ(cpu.pc, handler_of(test.vector)) << "and no trace follows";
        EXPECT_EQ(cpu.sr & 0xFF00, sr_supervisor);
        // The frame went to the supervisor's stack, and the user's pointer is now the one set
        // aside.
        EXPECT_EQ(cpu.a(7), stack - 6);
        EXPECT_EQ(cpu.asp, 0x7000U);
        EXPECT_EQ(word_at(stack - 6) & 0xFF00, sr_trace);
        EXPECT_EQ(long_at(stack - 4), test.stacked_pc);
        EXPECT_EQ(cpu.odometer, test.cycles);
    }
}

TEST_F(Exceptions, AFaultIsEnteredAtOnceAndTheInstructionGoesOn) {
    const struct {
        const char* source;
        // The PC stays at the handler while the rest of the instruction finishes, so (a0)+ still
        // steps: 0xAB000001 becomes 0xAB000003. The stacked address keeps its top byte.
        u32 address, vector, stacked_pc, a0_after;
        i32 cycles;
    } cases[] = {
        {"move.w (a0)+,d0", 0xAB000001, 3, origin + 2, 0xAB000003, 56 + 8},
        {"move.b d0,(a0)+", unmapped, 2, origin + 2, unmapped + 1, 56 + 8},
        {"move.w (a0),d0", bad_chip, 2, origin + 2, bad_chip, 56 + 8},
        // The destination's words are not taken from the handler.
        {"move.w (a0),0x12346", bad_chip, 2, origin + 2, bad_chip, 56 + 20},
        // A7 stays at the frame.
        {"move.l (a0),-(sp)", bad_chip, 2, origin + 2, bad_chip, 56 + 20},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.source);
        load(test.source);
        cpu.a(0) = test.address;
        step();
        EXPECT_EQ(cpu.pc, handler_of(test.vector));
        EXPECT_EQ(cpu.a(7), stack - 14);
        EXPECT_EQ(long_at(stack - 12), test.address);
        EXPECT_EQ(word_at(stack - 6), 0x2700);
        EXPECT_EQ(long_at(stack - 4), test.stacked_pc);
        EXPECT_EQ(cpu.a(0), test.a0_after);
        // The faulting read delivers 0, although the chip's handler returned 0x0101.
        EXPECT_EQ(cpu.sr, 0x2704) << "the value moved was 0";
        EXPECT_EQ(cpu.odometer, test.cycles);
    }
}

TEST_F(Exceptions, AFaultingPushStacksWhereThePcHadGot) {
    // Link has not yet taken its displacement word when it pushes, while jsr and bsr have already
    // moved the PC to their target.
    for (const auto& [source, stacked_pc] :
         {std::pair{"link a6,#-8", origin + 2}, {"jsr 0x2000", 0x2000U}, {"bsr.s .+0x20", origin + 0x20}}) {
        SCOPED_TRACE(source);
        load(source);
        enter_user_mode();
        cpu.a(7) = 0x7001;
        step();
        EXPECT_EQ(cpu.pc, handler_of(3));
        EXPECT_EQ(cpu.a(7), stack - 14);
        EXPECT_EQ(long_at(stack - 4), stacked_pc);
    }
}

TEST_F(Exceptions, EveryFaultingAccessStacksAFrame) {
    load("movem.l d0-d2,(a0)");
    cpu.a(0) = 1;
    step();
    // One frame per long word of the three, not one per instruction.
    EXPECT_EQ(cpu.a(7), stack - 3 * 14);

    load("divu (a0),d0");
    cpu.a(0) = 1;
    step();
    // The faulting read gives a divisor of 0, so the division traps as well, on top of the address
    // error: its stacked PC is the address error's handler. The charge is 56 + 44.
    EXPECT_EQ(cpu.pc, handler_of(5));
    EXPECT_EQ(long_at(cpu.a(7) + 2), handler_of(3));
    EXPECT_EQ(cpu.odometer, 100);
}

TEST_F(Exceptions, WritingSrSwitchesTheStackAndTheLists) {
    // Only its address matters: it shows which list the processor has switched to.
    const std::array<ReadRegion, 1> no_user_reads;
    const struct {
        const char* source;
        int steps;
        u16 sr;
    } cases[] = {
        {"move.w #0x071f,sr", 1, 0x071F},
        // The stack pointer steps before the mode changes.
        {"move.w #0x0700,-(sp); move.w (sp)+,sr", 2, 0x0700},
        {"stop #0x0704", 1, 0x0704},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.source);
        load(test.source);
        cpu.user_maps.read_word_map = no_user_reads.data();
        cpu.asp = 0x7000;
        step(test.steps);
        EXPECT_EQ(cpu.sr, test.sr);
        // In the second row, a pop that stepped after the switch would leave 0x7002 here and the
        // supervisor's pointer 2 too low.
        EXPECT_EQ(cpu.a(7), 0x7000U);
        EXPECT_EQ(cpu.asp, stack);
        EXPECT_EQ(cpu.maps.read_word_map, no_user_reads.data());
    }
}

TEST_F(Exceptions, ADoubleFaultHaltsUntilTheNextRequest) {
    load("tst.w (sp)");
    // The odd stack pointer faults the read, and then also the stacking of that fault's frame.
    cpu.a(7) = stack + 1;
    step();
    EXPECT_TRUE(cpu.halted());
    cpu_interrupt(1, autovector);
    // The request itself ends the halt, before anything is executed and although level 1 is
    // masked.
    EXPECT_FALSE(cpu.halted());
}

TEST_F(Exceptions, TheHighestLevelAboveTheMaskIsTaken) {
    load("move.w #0x2300,sr");
    EXPECT_EQ(cpu_interrupt(2, autovector), InterruptResult::latched);
    EXPECT_EQ(cpu_interrupt(5, 70), InterruptResult::latched);
    // The first request of a level keeps its vector: 70 is used below, not 71.
    EXPECT_EQ(cpu_interrupt(5, 71), InterruptResult::already_pending);
    for (const auto& [level, vector] : {std::pair{0, 30}, {8, 30}, {4, 256}, {4, -3}}) {
        EXPECT_EQ(cpu_interrupt(level, vector), InterruptResult::invalid);
    }
    cpu_exec(20);
    EXPECT_EQ(cpu.pc, handler_of(70) + 2) << "the handler's first instruction runs whatever the budget";
    EXPECT_EQ(cpu.odometer, 16 + 56 + 4);
    EXPECT_EQ(word_at(cpu.a(7)), 0x2300);
    EXPECT_EQ(cpu.sr, 0x2500);
    // Level 2 stays pending behind the new mask of 5.
    EXPECT_EQ(cpu.interrupts[0], 1 << 2);

    cpu.sr = 0x2700;
    cpu_flush_interrupts();
    EXPECT_EQ(cpu.odometer, 76);
    // A level 7 request gets through even a mask of 7.
    cpu_interrupt(7, spurious_vector);
    cpu_flush_interrupts();
    EXPECT_EQ(cpu.pc, handler_of(24));
    EXPECT_EQ(cpu.odometer, 76 + 56);
}

TEST_F(Exceptions, StopWaitsForAnyRequestEvenAMaskedOne) {
    const u32 end = load("stop #0x2700");
    // A stopped processor uses up its whole slice, 100 + 60 cycles, and the negative slice adds
    // nothing.
    for (const i32 slice : {100, 60, -8}) EXPECT_EQ(cpu_exec(slice), exec_normal);
    EXPECT_EQ(cpu.odometer, 160);
    EXPECT_EQ(cpu.pc, end);
    cpu_interrupt(2, autovector);
    step();
    // The masked request is not taken, but execution resumes with the NOP after the stop.
    EXPECT_EQ(cpu.pc, end + 2);
}

TEST_F(Exceptions, TraceComesBeforeAnInterruptThatIsDueWithIt) {
    // The first instruction is not traced, as the trace bit was clear when it began. The second
    // is, and it also lowers the mask, so both exceptions fall due together. The interrupt then
    // stacks the trace handler's address below the trace frame.
    const u32 end = load("move.w #0xa700,sr; move.w #0x2000,sr");
    cpu_interrupt(4, autovector);
    cpu_exec(40);
    EXPECT_EQ(cpu.pc, handler_of(28));
    EXPECT_EQ(long_at(stack - 4), end);
    EXPECT_EQ(long_at(stack - 10), handler_of(9));
    EXPECT_EQ(cpu.odometer, 16 + 16 + 36 + 56);
}

TEST_F(Exceptions, RteEndsTheSliceAndTracesWhatFollows) {
    load("pea 0x2000; move.w #0x8000,-(sp); rte");
    store_host(&memory[0x2000], u16(0x4E71));
    cpu.asp = 0x7000;
    cpu_exec(1000);
    // Of the 1000 cycles only 48 are used: the slice ends at the rte, before the NOP at 0x2000.
    EXPECT_EQ(cpu.odometer, 16 + 12 + 20);
    EXPECT_EQ(cpu.a(7), 0x7000U);
    EXPECT_EQ(cpu.asp, stack);
    step();
    EXPECT_EQ(cpu.pc, handler_of(9));
    EXPECT_EQ(long_at(stack - 4), 0x2002U);
}

}  // namespace
}  // namespace mirvo
