/*
 * Boots small programs whose handlers leave a trace in RAM, then checks how often and in what
 * order the emulated interrupts arrived. boot_with_handlers() installs the handlers before the
 * test's own setup code runs; counts_over() reads their counters and order() the letters they
 * append. Some programs let interrupts pile up behind the processor's mask before they lower it.
 * The last two tests boot programs without these handlers.
 */
#include "board/mfp.h"
#include "harness/machine_test.h"
#include "machine/scheduler.h"

namespace mirvo {
namespace {

// Each handler counts its calls in a word of RESULTS and appends its letter to the list at a5.
struct Interrupts : MachineTest {
    static constexpr u32 list = 0x10000;

    static void boot_with_handlers(const std::string& setup, const std::string& in_handler = "") {
        boot(R"(.macro handler vector, slot, letter
                move.l #1f,\vector; bra.s 2f
             1: addq.w #1,RESULTS + 2 * \slot; move.b #\letter,(a5)+;)" +
             in_handler + R"(; rte
             2:
                .endm
                lea 0x10000,a5; move.b #0x40,VR
                handler VBL_VECTOR, 0, 'V
                handler HBL_VECTOR, 1, 'H
                handler TIMER_A_VECTOR, 2, 'A
                handler TIMER_B_VECTOR, 3, 'B
                handler TIMER_C_VECTOR, 4, 'C
                handler TIMER_D_VECTOR, 5, 'D
                )" +
             setup);
    }

    static std::vector<u16> counts_over(int frames) {
        run_frames(2);
        // Twelve bytes are the six counters. Clearing them after two frames keeps the start-up out
        // of the count; the list of letters goes on growing.
        std::fill_n(host_ram() + results, 12, 0);
        run_frames(frames);
        return ram_words(results, 6);
    }

    static std::string order() { return std::string(text_of(ram_bytes(list, cpu.a(5) - list))); }
};

TEST_F(Interrupts, ComeAtTheirRates) {
    boot_with_handlers(R"(st IMRA; st IMRB; move.b #7,TACR; move.b #1,TBDR; move.b #8,TBCR
                          move.b #192,TCDR; move.b #100,TDDR; move.b #0x57,TCDCR; move.w #0x2300,sr)");
    // 8,012,800 cycles are 50 frames of 160,256. A period that does not divide them may fit in
    // once more: 39,936 goes 200 times with a rest, so 200 or 201 calls are right.
    const auto per_second = [](i32 period) {
        return testing::AllOf(testing::Ge(8'012'800 / period), testing::Le(8'012'800 / period + 1));
    };
    EXPECT_THAT(counts_over(50),
                ElementsAre(50, 0, per_second(167'109), 50 * 200, per_second(39'936), per_second(65'200)));
}

TEST_F(Interrupts, TheHblComesOnEveryLineAndWakesAStoppedProcessor) {
    boot_with_handlers("3: stop #0x2100; bra.s 3b");
    EXPECT_THAT(counts_over(3), ElementsAre(3, 3 * lines_per_frame, 0, 0, 0, 0));
}

TEST_F(Interrupts, ThoseThatWaitAreTakenInTheSchedulersOrder) {
    // The timers are stopped before sr drops to 0x2100, so nothing new comes from them while the
    // waiting interrupts are taken.
    boot_with_handlers(R"(move.b #1,TACR; move.b #1,TBCR; move.b #0x11,TCDCR; move.w #0x2600,sr
                          move.w #400,d0; 3: dbra d0,3b
                          clr.b TACR; clr.b TBCR; clr.b TCDCR; st IMRA; st IMRB
                          move.w #100,d0; 4: dbra d0,4b
                          move.w #0x2100,sr; move.w #0x2700,sr)");
    run_frames(1);
    EXPECT_THAT(order(), testing::StartsWith("BACDVH"));
}

TEST_F(Interrupts, AChannelInServiceHoldsUpItselfAndThoseBelowUntilItIsCleared) {
    // Bit 3 of VR keeps a channel in service until the program clears its bit. Without that, C
    // runs once, A breaks in above it once, and C and D stay pending: 0x30.
    const std::string setup =
        R"(move.b #0x48,VR; st IMRA; st IMRB; move.b #7,TACR; move.b #192,TCDR; move.b #0x57,TCDCR
                                 move.w #0x2500,sr)";
    boot_with_handlers(setup);
    run_frames(10);
    EXPECT_EQ(order(), "CA");
    EXPECT_EQ(mfp.image[mfp_register::iprb], 0x30);

    boot_with_handlers(setup, "clr.b ISRA; clr.b ISRB");
    EXPECT_NEAR(counts_over(50)[4], 200, 1);
}

TEST_F(Interrupts, WithAllMaskedOnlyTimerBIsRemembered) {
    // The timers are stopped before sr lets level 6 through, so the letters come only from the
    // time spent masked.
    boot_with_handlers(R"(st IMRA; st IMRB; move.b #1,TACR; move.b #1,TBCR; move.b #0x11,TCDCR
                          move.w #1000,d0; 3: dbra d0,3b
                          clr.b TACR; clr.b TBCR; clr.b TCDCR; move.w #0x2500,sr)");
    run_frames(1);
    EXPECT_EQ(order(), "BB") << "one latched at the processor and one pending";
}

TEST_F(Interrupts, UserModeReachesTheSystemThroughTrapsAndLinesAAndF) {
    // For lines A and F the saved address is that of the opcode itself, so the handler at 1 moves
    // it on by 2, or rte would meet the same opcode for ever. A trap saves the address behind it
    // and enters at 2.
    boot(R"(move.l #1f,0x28; move.l #1f,0x2c; move.l #2f,0x84; lea RESULTS,a5
            move.w #0x0700,sr; .word 0xa000, 0xf123; trap #1; move.w sr,(a5)+; bra.s idle
         1: move.l 2(sp),a0; move.w (a0)+,(a5)+; move.l a0,2(sp)
         2: move.w sr,(a5)+; rte)");
    run_frames(1);
    EXPECT_THAT(ram_words(results, 6), ElementsAre(0xA000, 0x2700, 0xF123, 0x2700, 0x2700, 0x0700));
}

// Timer D's period of 13 cycles is shorter than the instruction, so it falls further behind all the time.
TEST_F(Interrupts, TimesThatAreNeverServedStopFallingBehind) {
    settings.ym_sound_enabled = settings.dac_sound_enabled = false;
    boot("move.b #1,TDDR; move.b #1,TCDCR; move.b #8,TBCR; moveq #1,d1; 1: divu d1,d0; bra.s 1b");
    run_frames(200);
    EXPECT_THAT(mfp.timer(Timer::d).next_expiry,
                testing::AllOf(testing::Ge(-max_lag), testing::Lt(-max_lag / 2)));
    // Timer B counts display lines here and not cycles, so it has no expiry time to fall behind.
    EXPECT_EQ(mfp.timer(Timer::b).next_expiry, 0);
}

}  // namespace
}  // namespace mirvo
