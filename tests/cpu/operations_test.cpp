// What each form of the arithmetic, logic, bit, shift and move instructions costs, what it tells the
// instruction after it, and what it does when one of its accesses faults.
#include "cpu/cpu_test.h"

namespace mirvo {
namespace {

// A fixture that reruns one loaded program from a known state. A test loads a source once, calls
// restart before each run, and only then sets the credit and the stored count, because restart
// puts both back to their defaults.
struct Operations : CpuTest {
    static constexpr u32 data = 0x7000;
    static constexpr i32 earlier_count = 101;  // what the instruction before left in `last_cycles`

    // Runs the program again from its start, with a nonzero divisor in D1 and in the words around `data`.
    void restart() {
        cpu_core = {};
        cpu.odometer = 0;
        // The reset clears the registers and loads PC from the vectors, so the operands below can
        // only be set after it.
        cpu_reset();
        // The filled words run from 0x6FF0 to 0x700E, enough for the predecrement and the indexed
        // forms around A0 and A1.
        for (u32 at = data - 16; at < data + 16; at += 2) store_host(&memory[at], u16(1));
        cpu.a(0) = cpu.a(1) = data;
        // D2 stays zero to give a shift by nothing and a division by zero, and D0 is also the zero
        // index of the indexed forms.
        cpu.d(0) = cpu.d(2) = 0;
        cpu.d(1) = 1;
        // 63 is the longest shift a register can ask for: lsr.w d3,d0 costs 6 + 2 * 63 = 132.
        cpu.d(3) = 63;
    }
};

// How a form treats the pairing credit: keeps it, clears it, sets it, or takes it back.
enum class Credit { keep, clear, set, take };

// Each form runs once without a credit and once with 4, since a single run could not tell a credit
// that was kept from one that was cleared or set. For asl.w #2,d0 the count is 6 + 2 * 2 = 10: it
// is charged as 12, stored as 10, and leaves a credit of 4 in both runs.
TEST_F(Operations, EachFormChargesStoresItsCountAndTreatsTheCredit) {
    constexpr i32 left = -1;  // `last_cycles` as the instruction before left it
    const struct {
        const char* source;
        i32 charged, last_cycles;
        Credit credit;
    } cases[] = {
        {"ori.b #1,d0", 8, 8, Credit::clear},
        {"ori.l #1,d0", 16, 16, Credit::clear},
        {"andi.l #1,d0", 16, 14, Credit::keep},
        {"cmpi.l #1,d0", 16, 14, Credit::keep},
        {"cmpi.w #1,-(a0)", 16, 14, Credit::keep},
        {"eori.b #1,(a0)+", 16, 16, Credit::clear},
        {"subi.w #1,0x6000.w", 20, 20, Credit::clear},
        {"addi.l #1,2(a0,d0.w)", 36, 34, Credit::keep},
        {"cmpi.b #1,0x6000.l", 20, 20, Credit::clear},
        {"ori #0,ccr", 20, 20, Credit::clear},
        {"andi #0xffff,sr", 20, 20, Credit::keep},
        {"btst d1,d0", 8, 6, Credit::keep},
        {"btst #1,d0", 12, 10, Credit::keep},
        {"bclr d1,d0", 8, 8, Credit::clear},
        {"bset #20,d0", 12, 12, Credit::clear},
        {"bchg d1,-(a0)", 16, 14, Credit::keep},
        {"bset #1,2(a0,d0.w)", 24, 22, Credit::keep},
        {"btst #1,2(pc)", 16, 16, Credit::clear},
        {".word 0x083c, 2, 4", 12, 12, Credit::clear},
        {".word 0x033c, 4", 8, 8, Credit::clear},
        {"movep.w d0,0(a0)", 16, 16, Credit::clear},
        {"movep.l 0(a0),d0", 24, 24, Credit::clear},
        {"asr.b #1,d0", 8, 8, Credit::clear},
        {"asl.w #2,d0", 12, 10, Credit::set},
        {"ror.l #1,d0", 12, 10, Credit::set},
        {"lsl.l #8,d0", 24, 24, Credit::clear},
        {"asl.b d1,d0", 8, 6, Credit::set},
        {"ror.l d1,d0", 12, 8, Credit::clear},
        {"lsl.w d2,d0", 8, 6, Credit::keep},
        {"lsl.l d2,d0", 8, 8, Credit::clear},
        {"lsr.w d3,d0", 132, 6, Credit::set},
        {"lsr.l d3,d0", 136, 8, Credit::clear},
        {"asl.w (a0)", 12, 12, Credit::clear},
        {"asr.w -(a0)", 16, 14, Credit::keep},
        {"roxl.w 2(a0,d0.w)", 20, 18, Credit::keep},
        {"lsr.w 0x6000.l", 20, 20, Credit::clear},
        {"move.b -(a0),d0", 12, 10, Credit::take},
        {"move.b (a0),d0", 8, 8, Credit::clear},
        {"move.b 2(a0,d0.w),2(a1,d0.w)", 28, 24, Credit::take},
        {"move.w d0,2(a1,d0.w)", 16, 14, Credit::clear},
        {"move.l -(a0),2(a1,d0.w)", 32, 28, Credit::take},
        {"move.l 2(pc,d0.w),d1", 20, 18, Credit::take},
        {"move.l #1,-(a1)", 20, 20, Credit::clear},
        {"move.l a0,0x6000.l", 20, 20, Credit::clear},
        {"movea.w -(a0),a1", 12, 10, Credit::keep},
        {"movea.w (a0),a1", 8, 8, Credit::clear},
        {"movea.l 2(a0,d0.w),a1", 20, 18, Credit::keep},
        {"or.w -(a0),d0", 12, 10, Credit::keep},
        {"or.l -(a0),d0", 20, 16, Credit::keep},
        {"or.l 2(pc,d0.w),d1", 24, 20, Credit::keep},
        {"and.l d1,d0", 8, 8, Credit::keep},
        {"or.w d0,(a0)", 12, left, Credit::keep},
        {"and.l d0,2(a0,d0.w)", 28, left, Credit::keep},
        {"divu d1,d0", 136, 133, Credit::keep},
        {"divs -(a0),d0", 156, 156, Credit::clear},
        {"divu #0,d0", 44, 42, Credit::keep},
        {"divs d2,d0", 40, 38, Credit::keep},
        {"sbcd d1,d0", 8, 6, Credit::keep},
        {"abcd -(a0),-(a1)", 20, 18, Credit::keep},
        {"sub.l -(a0),d0", 20, 16, Credit::keep},
        {"add.w d0,(a0)+", 12, left, Credit::keep},
        {"suba.w (a0),a1", 12, 12, Credit::clear},
        {"suba.w -(a0),a1", 16, 14, Credit::keep},
        {"suba.l 2(a0,d0.w),a1", 24, 22, Credit::keep},
        {"suba.l 2(pc,d0.w),a1", 20, 20, Credit::clear},
        {"adda.l (a0),a1", 16, 14, Credit::keep},
        {"adda.w #1,a1", 12, 12, Credit::clear},
        {"subx.l -(a0),-(a1)", 32, 30, Credit::keep},
        {"subx.l d1,d0", 8, 8, Credit::clear},
        {"addx.w d1,d0", 4, 4, Credit::clear},
        {"cmp.w d1,d0", 4, 4, Credit::keep},
        {"cmp.l d1,d0", 8, 6, Credit::set},
        {"cmp.b -(a0),d0", 12, 10, Credit::set},
        {"cmp.l (a0),d0", 16, 14, Credit::set},
        {"cmp.l -(a0),d0", 20, 16, Credit::keep},
        {"cmpa.w (a0),a1", 12, 10, Credit::set},
        {"cmpa.w -(a0),a1", 12, 12, Credit::clear},
        {"cmpa.l 2(a0,d0.w),a1", 20, 20, Credit::clear},
        {"cmpm.l (a0)+,(a1)+", 20, 20, Credit::clear},
        {"eor.l d1,d0", 8, left, Credit::keep},
        {"eor.b d1,(a0)", 12, left, Credit::keep},
        {"mulu d2,d0", 40, 0, Credit::clear},
        {"mulu #0x5555,d0", 60, 0, Credit::clear},
        {"muls #0x5555,d0", 76, 0, Credit::clear},
        {"muls #-1,d0", 44, 0, Credit::clear},
        {"exg d0,a1", 8, 6, Credit::set},
    };
    for (const auto& test : cases) {
        load(test.source);
        for (const i32 credit : {0, 4}) {
            SCOPED_TRACE(text("%s, with a credit of %d", test.source, credit));
            restart();
            // These must follow restart, which would wipe them, and come before the step that
            // reads them.
            cpu_core.pairing_credit = credit;
            cpu_core.last_cycles = earlier_count;
            step();
            const bool taken = test.credit == Credit::take;
            // Only a form that takes the credit gets cheaper: move.b -(a0),d0 costs 12 without one
            // and 12 - 4 = 8 with it.
            EXPECT_EQ(cpu.odometer, test.charged - (taken ? credit : 0));
            // No form in the table stores 101, so finding it again proves that the instruction
            // left the field alone.
            EXPECT_EQ(cpu_core.last_cycles, test.last_cycles == left ? earlier_count : test.last_cycles);
            // Taking and clearing both end at zero; the charge above is what tells them apart.
            const i32 credit_after = test.credit == Credit::set    ? 4
                                     : test.credit == Credit::keep ? credit
                                                                   : 0;
            EXPECT_EQ(cpu_core.pairing_credit, credit_after);
        }
    }
}

// An odd address faults every access that meets it; each fault stacks a frame and the instruction goes on.
TEST_F(Operations, RunToTheirEndPastAFaultingAccess) {
    // A0 holds the odd address and A1 an even one well away from it, so a row's operands decide
    // which of its accesses fault.
    constexpr u32 odd = 0x7001, other = 0x7100;
    // These are the positions of the flags in the low byte of SR.
    enum Ccr : u16 { none = 0, Z = 4, N = 8 };
    const struct {
        const char* source;
        int frames;
        u32 a0, a1, d0;
        u16 ccr, stacked_ccr;
        i32 cycles;
    } cases[] = {
        // MOVE sets its flags after the write, so the frame of a faulting write has the ones before it.
        {"move.l d0,-(a0)", 1, odd - 4, other, 0x80000000, N, none, 12 + 56},
        {"move.w d0,2(a0)", 1, odd, other, 0x80000000, Z, none, 12 + 56},
        {"move.l (a0),-(a1)", 1, odd, other - 4, 0x80000000, Z, none, 20 + 56},
        {"movea.l (a0),a1", 1, odd, 0, 0x80000000, none, none, 12 + 56},
        {"or.w (a0),d0", 1, odd, other, 0x80000000, Z, none, 8 + 56},
        {"mulu (a0),d0", 1, odd, other, 0, Z, none, 44 + 56},
        {"cmpm.w (a0)+,(a1)+", 1, odd + 2, other + 2, 0x80000000, Z, none, 12 + 56},
        // A read-modify-write faults at its read and again at its write.
        {"eor.w d0,(a0)", 2, odd, other, 0x80000000, Z, none, 12 + 2 * 56},
        {"addi.w #1,(a0)+", 2, odd + 2, other, 0x80000000, none, none, 16 + 2 * 56},
        {"asl.w -(a0)", 2, odd - 2, other, 0x80000000, Z, none, 16 + 2 * 56},
        {"subx.w -(a1),-(a0)", 2, odd - 2, other - 2, 0x80000000, none, none, 20 + 2 * 56},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.source);
        load(test.source);
        cpu.a(0) = odd;
        cpu.a(1) = other;
        // The top bit makes a long move set N, while the low word is zero. The expected results
        // show that a faulting read supplies zero: MULU gives 0, and OR.W sets Z and changes
        // nothing.
        cpu.d(0) = 0x80000000;
        step();
        // Vector 3 is the address error. The step ends at the handler's first instruction, before
        // it has run.
        EXPECT_EQ(cpu.pc, handler_of(3));
        // A read-modify-write on the odd address stacks two 14-byte frames, one for each access.
        EXPECT_EQ(cpu.a(7), stack - 14 * u32(test.frames));
        // A frame ends with SR and then the PC, so the SR of the first frame lies 6 bytes below
        // the old stack top. A second frame goes beneath it and leaves this word alone.
        EXPECT_EQ(word_at(stack - 6) & 0x1F, test.stacked_ccr);
        EXPECT_EQ(cpu.a(0), test.a0);
        EXPECT_EQ(cpu.a(1), test.a1);
        EXPECT_EQ(cpu.d(0), test.d0);
        // SUBX can only clear Z, so its row ends without flags although the result is zero.
        EXPECT_EQ(cpu.sr & 0x1F, test.ccr);
        // Each fault adds 56 cycles to the instruction's own count: eor.w d0,(a0) takes 12 + 2 *
        // 56 = 124.
        EXPECT_EQ(cpu.odometer, test.cycles);
        // odd - 5 is 0x6FFC, the word that holds 0x6FFD, where move.l d0,-(a0) aims. Its first
        // byte, 0x80, would show here.
        EXPECT_EQ(word_at(odd - 5), 0) << "nothing is written at an odd address";
    }
}

// D0 and the five flags after one instruction, whether from the processor or from a model below.
// The whole D0 is compared, so a byte or word form that spoils the upper bits is caught as well.
struct Outcome {
    u32 result;
    u16 ccr;
    bool operator==(const Outcome&) const = default;
};

// Packs the flags in the order of the processor's own byte, X in bit 4 down to C in bit 0, so X
// and C together give 0x11.
u16 packed_ccr(bool x, bool n, bool z, bool v, bool c) {
    return u16(x << 4 | n << 3 | z << 2 | v << 1 | int(c));
}

// Runs `source` once on D0 and D1 with the flags of `ccr`, and gives D0 and the flags after it.
Outcome run_once(u32 d0, u32 d1, u16 ccr) {
    // Setting PC back lets one loaded instruction run thousands of times without another load.
    cpu.pc = CpuTest::origin;
    // Supervisor mode and mask 7 stay the same in each run; the caller chooses only the five
    // flags.
    cpu.sr = u16(0x2700 | ccr);
    cpu.d(0) = d0;
    cpu.d(1) = d1;
    CpuTest::step();
    return {cpu.d(0), u16(cpu.sr & 0x1F)};
}

// The order must match the array of names in the test below, which casts its index to this type.
enum class Shift { asl, asr, lsl, lsr, roxl, roxr, rol, ror };

// A shift as the sum of its single steps, each moving one bit out.
Outcome shift_by_steps(Shift shift, unsigned bits, u32 value, unsigned count, bool x) {
    // For a byte this gives the mask 0xFF and the top bit 0x80. The width must be 1 to 32, because
    // a shift by 32 is undefined.
    const u32 mask = 0xFFFFFFFF >> (32 - bits), top = 1U << (bits - 1);
    const bool left =
        shift == Shift::asl || shift == Shift::lsl || shift == Shift::roxl || shift == Shift::rol;
    const bool through_x = shift == Shift::roxl || shift == Shift::roxr;
    const bool rotate = shift == Shift::rol || shift == Shift::ror;
    u32 operand = value & mask;
    // With a count of zero the loop does not run, so this decides C: a rotate through X copies X
    // into it, and the other shifts clear it.
    bool carry = through_x && x, overflow = false;
    for (unsigned step = 0; step < count; ++step) {
        const bool out = (operand & (left ? top : 1)) != 0;
        // The bit that enters is X for a rotate through X, the bit just pushed out for a plain
        // rotate, the sign for ASR, and zero otherwise.
        const bool in = through_x ? x : rotate ? out : shift == Shift::asr && (operand & top) != 0;
        const u32 next = left ? (operand << 1 & mask) | u32(in) : operand >> 1 | (in ? top : 0);
        // V remembers a change of sign at any step, not just between start and end: the byte 0x40
        // shifted left twice becomes 0x80 and then 0x00, and V stays set.
        overflow |= shift == Shift::asl && ((next ^ operand) & top) != 0;
        operand = next;
        carry = out;
        // ROL and ROR leave X alone. For ROXL and ROXR this X is the bit that enters at the next
        // step.
        if (!rotate) x = out;
    }
    // The bits above the operand come back unchanged, while N and Z look at the operand alone.
    return {(value & ~mask) | operand, packed_ccr(x, (operand & top) != 0, operand == 0, overflow, carry)};
}

TEST_F(Operations, ShiftLikeThatManySingleSteps) {
    constexpr const char* names[] = {"asl", "asr", "lsl", "lsr", "roxl", "roxr", "rol", "ror"};
    constexpr std::pair<char, unsigned> sizes[] = {{'b', 8}, {'w', 16}, {'l', 32}};
    for (unsigned kind = 0; kind < 8; ++kind) {
        for (const auto& [suffix, bits] : sizes) {
            load(text("%s.%c d1,d0", names[kind], suffix));
            // Zero, all ones, a value with only its two end bits set, and two mixed patterns
            // exercise the sign, the carries and Z.
            for (const u32 value : {0U, 0xFFFFFFFFU, 0x80000001U, 0x5AA5C33CU, 0x12345678U}) {
                for (unsigned count = 0; count < 64; ++count) {
                    for (const bool x : {false, true}) {
                        SCOPED_TRACE(text("%s.%c by %u of %08X, X %d", names[kind], suffix, count, value, x));
                        // The count register counts modulo 64.
                        const Outcome outcome = run_once(value, 0x12345600 | 0xC0 | count, x ? 0x1F : 0);
                        // D1 has bits set above its low six, so a count that is not reduced modulo
                        // 64 gives a wrong result. X set comes with the other four flags set too,
                        // so a flag the shift should clear cannot stay unnoticed.
                        ASSERT_EQ(outcome, shift_by_steps(Shift(kind), bits, value, count, x));
                    }
                }
            }
        }
    }
}

// ABCD and SBCD: the binary sum or difference, then a fixed sequence of corrections.
Outcome decimal_by_steps(bool subtract, u32 destination, u32 source, bool x) {
    // The source must already be a single byte; the destination may carry more above its low byte,
    // which is handed back untouched.
    const int d = int(destination & 0xFF), s = int(source), sign = subtract ? -1 : 1;
    const int binary = d + sign * (s + int(x));
    const int r = binary & 0xFF;
    const bool beyond = subtract ? binary < 0 : binary > 255;
    // A carry or borrow between the digits is worked out separately, because the binary result no
    // longer shows it: 0x19 + 0x28 is 0x41, and 9 + 8 = 17 tells that 6 must be added to reach
    // 0x47.
    const int low_digit = (d & 0x0F) + sign * ((s & 0x0F) + int(x));
    const bool half = subtract ? low_digit < 0 : low_digit > 0x0F;
    int t = r;
    bool c = false;
    if ((r & 0x0F) > 9 || half) {
        t = (r + sign * 6) & 0xFF;
        // Taking 6 away can itself borrow when the binary result is below 6. 0x10 - 0x0B is 5 with
        // a digit borrow, so it becomes 0xFF with C set.
        c = subtract && (beyond || r < 6);
    }
    // This looks at the binary result, not the one corrected above. 0x99 + 0x01 gives 0x9A, then
    // 0xA0, then 0x00 with C and X set.
    if (r > 0x99 || beyond) {
        t = (t + sign * 0x60) & 0xFF;
        c = true;
    }
    // Z started set, so it shows whether the result was zero.
    return {(destination & ~0xFFU) | u32(t), packed_ccr(c, (t & 0x80) != 0, t == 0, false, c)};
}

TEST_F(Operations, AddAndSubtractInDecimalForEveryPairOfBytes) {
    for (const bool subtract : {false, true}) {
        load(subtract ? "sbcd d1,d0" : "abcd d1,d0");
        // The 0x12 above the operand byte has to survive each run.
        for (u32 destination = 0x1200; destination < 0x1300; ++destination) {
            for (u32 source = 0; source < 0x100; ++source) {
                for (const bool x : {false, true}) {
                    // Z goes in set because ABCD and SBCD only ever clear it.
                    const Outcome outcome = run_once(destination, source, x ? 0x14 : 0x04);
                    ASSERT_EQ(outcome, decimal_by_steps(subtract, destination, source, x))
                        << (subtract ? "sbcd " : "abcd ") << std::hex << destination << " " << source << " "
                        << x;
                }
            }
        }
    }
}

TEST_F(Operations, ImmediatesToSrChangeStacksAndLetWhatWaitsIn) {
    constexpr u32 user_stack = 0x7000;
    const struct {
        const char* source;
        u16 sr;
        u32 a7;
    } cases[] = {
        {"andi #0xdfff,sr", 0x0700, user_stack},
        {"eori #0x2000,sr", 0x0700, user_stack},
        {"ori #0x2000,sr", 0x2700, stack},
        {"ori #0xffff,sr", 0xA71F, stack},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.source);
        load(test.source);
        // The processor starts in supervisor mode, so this is the stack pointer it is not using; a
        // change to user mode must exchange it with A7.
        cpu.asp = user_stack;
        step();
        EXPECT_EQ(cpu.sr, test.sr);
        EXPECT_EQ(cpu.a(7), test.a7);
        EXPECT_EQ(cpu.asp, test.a7 == stack ? user_stack : stack);
    }

    // A lowered mask takes a waiting interrupt before the next instruction, and a set T traces that one.
    load("andi #0xf8ff,sr; nop");
    cpu_interrupt(4, autovector);
    cpu_exec(24);
    // ANDI is 4 bytes long, so the saved PC is that of the nop, which has not run.
    EXPECT_EQ(long_at(stack - 4), origin + 4);
    EXPECT_EQ(cpu.sr & sr_interrupt_mask, 0x400);

    load("ori #0x8000,sr; nop; nop");
    cpu_exec(24);
    EXPECT_EQ(cpu.pc, handler_of(9));
    // The ORI that sets T is not traced itself. The first nop runs, and the trace exception then
    // saves the address of the second, 4 + 2 bytes from the start.
    EXPECT_EQ(long_at(stack - 4), origin + 6);
}

}  // namespace
}  // namespace mirvo
