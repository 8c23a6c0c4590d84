/*
 * Drives the MFP's registers through their bus addresses and checks what reads give back and when
 * the timers expire. Accesses carry a time stamp, so a test places them at chosen moments without
 * running any program. Timer periods and expiries are read straight from the mfp object.
 */
#include "board/mfp.h"
#include "harness/machine_test.h"

namespace mirvo {
namespace {

using namespace mfp_register;

struct Mfp : MachineTest {
    Mfp() { boot(); }
    static void write(u32 offset, u8 value, i32 stamp = 0) { poke(0xFFFA00 + offset, value, stamp); }
    static u8 read(u32 offset, i32 stamp = 0) { return peek(0xFFFA00 + offset, stamp); }
};

// A TOS clears GPIP when it sets the MFP up, and that must not make the interrupt lines look active.
TEST_F(Mfp, AWriteToGpipReachesOnlyItsOutputs) {
    write(gpip, 0);
    EXPECT_EQ(read(gpip), 0xB0);
    // Only bit 0 is now an output, so writing 0xFF changes 0xB0 to 0xB1 and leaves the input lines
    // alone.
    write(ddr, 0x01);
    write(gpip, 0xFF);
    EXPECT_EQ(read(gpip), 0xB1);
    write(gpip, 0);
    EXPECT_EQ(read(gpip), 0xB0);
}

TEST_F(Mfp, TimersAAndBRoundOncePerPeriodAndCAndDOncePerTick) {
    write(tacr, 7, 100);
    write(tbdr, 192);
    write(tbcr, 5, 100);
    write(tcdr, 192);
    write(tcdcr, 0x51, 100);
    // Timers A and D get no count here and run for 256 ticks. C's tick is cut to 208 before it is
    // multiplied, 208 * 192 = 39,936, while B's fraction is dropped only at the end, which gives
    // 40,106 for the same divider and count.
    for (const auto& [timer, period] :
         {std::pair{Timer::a, 167'109}, {Timer::b, 40'106}, {Timer::c, 39'936}, {Timer::d, 13 * 256}}) {
        EXPECT_EQ(mfp.timer(timer).period, period);
        EXPECT_EQ(mfp.timer(timer).next_expiry, 100 + period);
    }
}

TEST_F(Mfp, AStoppedTimerKeepsTheCountThatItReached) {
    write(tadr, 100);
    write(tacr, 7);
    write(tcdr, 100);
    write(tcdcr, 0x70);
    for (const u32 data : {tadr, tcdr}) {
        EXPECT_EQ(read(data, 652 * 10), 90);
        EXPECT_EQ(read(data, 652 * 100 - 4), 1) << "never 0";
    }
    write(tacr, 0, 652 * 30);
    write(tcdcr, 0, 652 * 30);
    for (const u32 data : {tadr, tcdr}) EXPECT_EQ(read(data, 150'000), 70);
}

TEST_F(Mfp, ANewCountRestartsTimerAKeepsTimerCsTickAndWaitsForTimerB) {
    for (const u32 data : {tadr, tbdr, tcdr}) write(data, 10);
    for (const u32 control : {tacr, tbcr}) write(control, 7);
    write(tcdcr, 0x70);
    write(tacr, 7, 500);
    EXPECT_EQ(mfp.timer(Timer::a).next_expiry, 6527) << "the same control value changes nothing";

    for (const u32 data : {tadr, tbdr, tcdr}) write(data, 20, 1000);
    EXPECT_EQ(mfp.timer(Timer::a).next_expiry, 1000 + 13'055);
    EXPECT_EQ(mfp.timer(Timer::b).next_expiry, 6527);
    // With 5520 % 652 = 304 this is 1000 - 304 + 13,040 = 13,736, whereas timer A simply starts
    // over at 1000.
    EXPECT_EQ(mfp.timer(Timer::c).next_expiry, 1000 - (6520 - 1000) % 652 + 13'040);
}

TEST_F(Mfp, PendingAndInServiceBitsCanOnlyBeCleared) {
    // The bits are set in the image because a write can only clear them: 0x21 with 0xDF written
    // leaves 0x01.
    mfp.image[ipra] = mfp.image[isrb] = 0x21;
    write(ipra, 0xDF);
    EXPECT_EQ(read(ipra), 0x01);
    write(iera, 0);
    EXPECT_EQ(read(ipra), 0x00);
    write(isrb, 0xFF);
    EXPECT_EQ(io_read_word(0xFFFA10, 0), 0xFF21U);
    // The low byte reaches the vector register with bit 3 clear, which turns in-service tracking
    // off and so empties the register.
    poke_word(0xFFFA16, 0x0040);
    EXPECT_EQ(read(isrb), 0x00);
}

}  // namespace
}  // namespace mirvo
