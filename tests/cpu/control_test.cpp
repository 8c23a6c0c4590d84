// What the control and single-operand instructions leave for the next one: the charge, the count that a
// short branch reads back, and the pairing credit.
#include "cpu/cpu_test.h"

namespace mirvo {
namespace {

using ControlInstructions = CpuTest;

TEST_F(ControlInstructions, LeaveTheCountAndTheCreditOfTheirPath) {
    const struct {
        const char* source;
        // Matters to the rows that use D1: 0xFFFF is negative and makes chk trap, and for dbf 0
        // ends the loop while 1 branches back.
        u32 d1;
        i32 charged, last_cycles, credit;
    } cases[] = {
        {"negx.l d0", 0, 8, 6, 4},
        {"clr.l d0", 0, 8, 8, 0},
        {"tst.b -(a0)", 0, 12, 10, 4},
        {"tas (a0)", 0, 20, 18, 4},
        {"nbcd d0", 0, 8, 6, 4},
        {"move.w sr,d0", 0, 8, 6, 4},
        {"move.w sr,(a0)", 0, 12, 12, 0},
        {"move.w d0,ccr", 0, 12, 12, 0},
        {"move.w d3,sr", 0, 12, 12, 4},
        {"chk.w #0,d0", 0, 16, 14, 4},
        {"chk.w (a0),d1", 0xFFFF, 44, 44, 0},
        {"lea 4(a0,d0.w),a1", 0, 16, 16, 0},
        {"lea 4(pc,d0.w),a1", 0, 12, 12, 0},
        {"pea 2(a0)", 0, 16, 16, 0},
        {"movem.l d1,2(a0,d0.w)", 0, 24, 14, 4},
        {"movem.w (a0)+,d1-d2", 0, 20, 12, 0},
        {"link a6,#0", 0, 16, 16, 0},
        {"trap #0", 0, 36, 34, 4},
        {"trapv", 0, 4, 4, 0},
        {"illegal", 0, 36, 34, 4},
        {"addq.w #1,-(a0)", 0, 16, 14, 4},
        {"addq.l #1,a0", 0, 8, 8, 0},
        {"moveq #0,d0", 0, 4, 4, 0},
        {"st d0", 0, 8, 6, 4},
        {"shi d0", 0, 8, 4, 0},
        {"sf d0", 0, 4, 4, 0},
        {"st -(a0)", 0, 16, 14, 4},
        {"dbt d1,.", 0, 12, 12, 0},
        {"dbf d1,.", 0, 16, 14, 4},
        {"dbf d1,.", 1, 8, 10, 0},
        {"bra.w .", 0, 8, 10, 0},
        {"bra.s .", 0, 12, 10, 4},
        {"beq.s .", 0, 8, 8, 0},
        {"bne.s .", 0, 12, 10, 4},
        {"beq.w .", 0, 12, 12, 0},
        {"bsr.s .", 0, 20, 18, 4},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.source);
        load(test.source);
        cpu.a(0) = 0x2000;
        cpu.d(1) = test.d1;
        // Keeps "move.w d3,sr" in supervisor mode with interrupts masked.
        cpu.d(3) = 0x2700;
        // Set after load(), which clears cpu_core and the credit with it.
        cpu_core.pairing_credit = 4;
        step();
        // The odometer was zeroed by load(), so it holds the charge of this one instruction,
        // including any exception it raised.
        EXPECT_EQ(cpu.odometer, test.charged);
        EXPECT_EQ(cpu_core.last_cycles, test.last_cycles);
        EXPECT_EQ(cpu_core.pairing_credit, test.credit);
    }
}

}  // namespace
}  // namespace mirvo
