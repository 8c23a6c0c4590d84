/*
 * Checks the samples that the mixer makes from the YM chip, the DMA sound and the drive noises.
 * Tests write to the hardware ports with a cycle stamp; the writes are logged, and listen() turns
 * the log of the current frame into samples before it begins the next frame. Chip registers, DMA
 * state and settings last from one listen() to the next within a test, so later steps build on
 * earlier ones. Expected values are mostly exact levels or counts worked out from the 2,005,312 Hz
 * clock and the 44,100 Hz output.
 */
#include <numeric>

#include "board/time_base.h"
#include "harness/machine_test.h"
#include "machine/frame_runner.h"
#include "sound/dma_sound.h"
#include "sound/drive_noise.h"
#include "sound/mixer.h"
#include "sound/ym_registers.h"
#include "sound/ym_synth.h"

namespace mirvo {
namespace {

using Samples = std::vector<i32>;

struct Sound : MachineTest {
    Sound() {
        // The filter is off so that levels reach the tests unchanged; the test of the filter turns
        // it on itself.
        settings = {.machine_type = MachineType::ste, .low_pass_enabled = false};
        boot();
        run_frames(1);
    }

    static void set_ym(std::initializer_list<std::pair<u8, u8>> writes, i32 stamp = 0) {
        for (const auto& [number, value] : writes) {
            // The first port selects the register that the second one then writes, so the order of
            // the two pokes matters.
            poke(0xFF8800, number, stamp);
            poke(0xFF8802, value, stamp);
        }
    }

    // The output of the next frames.
    static Samples listen(int frames = 1, std::size_t count = 882) {
        Samples samples;
        while (frames-- > 0) {
            // Whatever was poked before the call belongs to the frame mixed here, so the new frame
            // may begin only after the mix. The default of 882 samples is 44,100 / 50.
            dma_sound_end_frame();
            for (const i16 sample : sound_mix_frame(count)) samples.push_back(sample);
            begin_frame();
        }
        return samples;
    }

    static int rising_edges(const Samples& samples) {
        int edges = 0;
        // A channel at full volume rises by about 10,900 in one sample, so 5000 separates its
        // edges from small changes.
        for (std::size_t i = 1; i < samples.size(); ++i) edges += samples[i] - samples[i - 1] > 5000;
        return edges;
    }

    static void start_dma(u32 start, u32 end, u8 mode, u8 control) {
        for (u32 byte = 0; byte < 3; ++byte) {
            // Addresses go out high byte first, to every second port: 0x10004 is sent as 1, 0, 4.
            poke(0xFF8903 + 2 * byte, byte_of(start, 2 - byte));
            poke(0xFF890F + 2 * byte, byte_of(end, 2 - byte));
        }
        poke(0xFF8921, mode);
        // The control byte lands in 0xFF8901, the low half of the word. It goes last because it
        // starts playback with the addresses and mode set above.
        poke_word(0xFF8900, control);
    }

    // The samples with each run of equal ones reduced to one.
    static Samples levels(Samples samples) {
        samples.erase(std::unique(samples.begin(), samples.end()), samples.end());
        return samples;
    }
};

TEST_F(Sound, ThePortsReadBackWhatWasWrittenAndLogOnlyRealRegisters) {
    ym_log.rewind();
    poke(0xFF8800, 7);
    poke(0xFF8802, 0x3F, 1000);
    EXPECT_EQ(peek(0xFF8800), 0x3F);
    EXPECT_EQ(peek(0xFF8802), 7);
    EXPECT_EQ(io_read_word(0xFF8800, 0), 0x3FFFU);
    EXPECT_EQ(peek(0xFF8801), 0xFF);

    // The ports repeat every four bytes, and a register keeps bits that the chip has no use for.
    poke(0xFF88FC, 1);
    // 0xA6 is 2 modulo 4, so this is the data port again, and 0xFC above is the select port.
    poke(0xFF88A6, 0xFF, 1300);
    EXPECT_EQ(peek(0xFF8800), 0xFF);

    // There is no register 16: the data write is dropped and reads give 0xFF, yet the select port
    // still remembers the 16.
    poke(0xFF8800, 16);
    poke(0xFF8802, 5, 2000);
    EXPECT_EQ(peek(0xFF8800), 0xFF);
    EXPECT_EQ(io_read_word(0xFF8800, 0), 0xFFFFU);
    EXPECT_EQ(peek(0xFF8802), 16);

    std::vector<std::tuple<i32, u32, u32>> logged;
    for (const auto& [delta, code, value] : ym_log.written()) logged.emplace_back(delta, code, value);
    // Each entry holds the cycles since the entry before it, so the stamps 1000 and 1300 become
    // 1000 and 300.
    EXPECT_THAT(logged, ElementsAre(std::tuple{1000, 7U, 0x3FU}, std::tuple{300, 1U, 0xFFU}));
}

TEST_F(Sound, StepsFollowThePeriods) {
    set_ym({{0, 6}, {1, 0}, {2, 0}, {3, 1}, {6, 31}, {11, 1}, {12, 0}});
    listen();
    // A tone step is the part of a cycle covered by one sample, scaled to 2^32. Period 6 gives
    // 20,889 Hz, and 20,889 / 44,100 * 2^32 is this number. Noise is scaled to 2^16 instead, and a
    // full turn of the envelope's 2^32 covers two ramps.
    EXPECT_EQ(ym_synth.tones[0].step, 2'034'379'596U);
    EXPECT_EQ(ym_synth.tones[1].step, 47'680'771U);
    EXPECT_EQ(ym_synth.noise_step, 6008U);
    EXPECT_EQ(ym_synth.envelope_step, 381'446'174U);

    // Period 5 would be 25,066 Hz, more than half the sample rate. Such a step is set to zero,
    // which also covers the period of zero that would otherwise divide by zero.
    set_ym({{0, 5}, {6, 2}, {11, 0}});
    listen();
    EXPECT_EQ(ym_synth.tones[0].step, 0U);
    EXPECT_EQ(ym_synth.noise_step, 0U);
    EXPECT_EQ(ym_synth.envelope_step, 0U);
}

TEST_F(Sound, TonePitchIsTheClockOverSixteenPeriods) {
    for (const auto& [channel, period] : {std::pair<u8, int>{0, 284}, {1, 20}, {2, 2000}}) {
        set_ym({{8, 0},
                {9, 0},
                {10, 0},
                {2 * channel, period & 0xFF},
                {2 * channel + 1, period >> 8},
                {7, ~(1 << channel)},
                {8 + channel, 15}});
        // Fifty frames are one second of samples, so the number of edges is the frequency. Period
        // 284 gives 2,005,312 / 4544, about 441.
        EXPECT_NEAR(rising_edges(listen(50)), 2'005'312.0 / (16 * period), 1.0) << period;
    }
    set_ym({{4, 5}, {5, 0}});
    EXPECT_THAT(levels(listen()), ElementsAre(0)) << "too high a tone is held";
}

TEST_F(Sound, TheEnvelopeShapes) {
    // The first four ramps: falling, rising, low or high.
    const std::array<std::string, 16> shapes{"\\___", "\\___", "\\___",    "\\___", "/___",   "/___",
                                             "/___",  "/___",  "\\\\\\\\", "\\___", "\\/\\/", "\\^^^",
                                             "////",  "/^^^",  "/\\/\\",   "/___"};
    for (u8 shape = 0; shape < 16; ++shape) {
        // With tone and noise switched off in register 7, the output is the bare envelope level
        // that volume 16 selects. Writing register 13 last restarts the shape with the new period.
        set_ym({{7, 0xFF}, {8, 16}, {11, 39}, {13, shape}});
        const Samples samples = listen();
        // A ramp lasts about 219.6 samples, so four of them take 878 and just fit in a frame of
        // 882.
        constexpr double ramp = 39 * 256 * 44100.0 / 2'005'312;
        std::string seen;
        for (int number = 0; number < 4; ++number) {
            // Looking 3% inside each end keeps a rounded ramp boundary from picking up the
            // neighbouring ramp.
            const i32 first = samples[int(ramp * (number + 0.03))];
            const i32 last = samples[int(ramp * (number + 0.97))];
            seen += first == last ? (first > 0 ? '^' : '_') : first < last ? '/' : '\\';
        }
        EXPECT_EQ(seen, shapes[shape]) << int(shape);
    }
}

TEST_F(Sound, NoiseIsIrregularAndFollowsItsPeriod) {
    for (const u8 period : {10, 31}) {
        set_ym({{6, period}, {7, 0xF7}, {8, 15}});
        const Samples samples = listen(50);
        const double steps = 2'005'312.0 / (16 * period);
        // A random bit goes from 0 to 1 in a quarter of the steps on average; the tolerance is a
        // fifth of that.
        EXPECT_NEAR(rising_edges(samples), steps / 4, steps / 20);
        EXPECT_FALSE(std::equal(&samples[0], &samples[882], &samples[882]));
    }
}

TEST_F(Sound, AWriteLandsOnItsSampleEvenAtTheFramesEnd) {
    // However many samples a frame has, they span the same time.
    for (const auto& [count, first_changed] : {std::pair<std::size_t, int>{882, 5}, {735, 4}}) {
        set_ym({{8, 15}}, 1000);
        // This write comes after the last sample's time, so the frame still ends on the old level,
        // but the registers must carry the change into the next frame.
        set_ym({{8, 0}, {9, 1}}, cycles_per_frame - 4);
        const Samples samples = listen(1, count);
        EXPECT_EQ(samples[first_changed - 1], samples[0]) << count;
        // 10,922 and 20 are the levels of volumes 15 and 0. Three channels at 10,922 add up to
        // 32,766, which still fits in 16 bits.
        EXPECT_EQ(samples[first_changed] - samples[0], 10922 - 20) << count;
        EXPECT_EQ(samples.back(), samples[first_changed]) << count;
        EXPECT_EQ(ym_synth.regs[8], 0) << "the late write is not lost";
        set_ym({{9, 0}});
        listen();
    }
}

TEST_F(Sound, FullLogsDropWhatDoesNotFit) {
    for (int write = 0; write < 30'000; ++write) {
        set_ym({{8, write % 2}}, write);
        poke(0xFF8903, 1, write);
    }
    EXPECT_EQ(ym_log.written().size(), 20'032U);
    EXPECT_EQ(dma_sound_log.written().size(), 20'032U);
    EXPECT_EQ(listen().size(), 882U);
}

TEST_F(Sound, DmaPlaysMonoOnceOrRepeatedly) {
    store_st_bytes(host_ram() + 0x10000, Bytes{1, 2, 0x80, 0x7F});
    start_dma(0x10000, 0x10004, 0x80, 1);
    // A signed byte is multiplied by 128, so 0x80 becomes -16,384 and 0x7F becomes 16,256. The
    // final zero is the silence after the end address, where the control bit clears itself.
    EXPECT_THAT(levels(listen()), ElementsAre(128, 256, -16384, 16256, 0));
    EXPECT_EQ(peek(0xFF8901), 0);

    start_dma(0x10000, 0x10004, 0x80, 3);
    EXPECT_EQ(levels(listen()).size(), 130U);
    EXPECT_EQ(peek(0xFF8901), 3);
}

TEST_F(Sound, DmaStereoFollowsTheMicrowireVolumes) {
    store_st_bytes(host_ram() + 0x10000, Bytes{10, 0, 0, 10});
    for (const u16 command : {0x0548, 0x0514, 0x04E8}) poke_word(0xFF8922, command);
    start_dma(0x10000, 0x10004, 1, 1);
    // The first pair has its 10 on the left, the second on the right. The right side comes out in
    // full, 10 * 128 = 1280, while the left is turned down to 510.
    EXPECT_THAT(levels(listen()), ElementsAre(510, 1280, 0));

    start_dma(0x10000, 0x10004, 1, 3);
    const Samples repeated = levels(listen());
    EXPECT_EQ(repeated.size(), 250U);
    EXPECT_THAT(std::span(repeated).first(4), ElementsAre(510, 1280, 510, 1280));
}

TEST_F(Sound, TheDmaCounterReadsBackAndALateWriteIsNotLost) {
    start_dma(0x12340, 0x20000, 3, 1);
    const i32 late = 160 * 900;
    // A stereo pair takes 160 cycles in this mode, so 900 pairs advance the counter by 1800 bytes:
    // 0x12340 + 0x708 = 0x12A48.
    EXPECT_THAT((Bytes{peek(0xFF8909, late), peek(0xFF890B, late), peek(0xFF890D, late)}),
                ElementsAre(0x01, 0x2A, 0x48));
    poke(0xFF8901, 1, late + 4);
    listen();
    EXPECT_EQ(dma_sound_state.position, 0x12340U);
}

TEST_F(Sound, EachDriveNoiseLeadsIntoItsFollowerWithoutAClick) {
    const std::span loop = drive_sound_samples(DriveSound::motor_loop);
    int largest_step = 0;
    for (std::size_t i = 1; i < loop.size(); ++i) {
        // The biggest jump inside the loop itself serves as the measure of what does not count as
        // a click.
        largest_step = std::max(largest_step, std::abs(loop[i] - loop[i - 1]));
    }

    for (const auto& [noise, length] : {std::pair{DriveSound::motor_start, 17'420},
                                        {DriveSound::step, 2211},
                                        {DriveSound::seek, 13'539},
                                        {DriveSound::motor_loop, 43'252},
                                        {DriveSound::motor_stop, 13'182}}) {
        drive_noise = {};
        drive_sound_play(noise);
        // 52 frames hold 45,864 samples, enough for the longest noise of 43,252 and the 1000
        // samples checked after it.
        const Samples heard = listen(52);
        EXPECT_TRUE(std::ranges::equal(std::span(heard).first(length), drive_sound_samples(noise)));
        EXPECT_THAT(std::ranges::max(heard), testing::AllOf(testing::Gt(100), testing::Lt(3000)));
        EXPECT_LE(std::abs(heard[length] - heard[length - 1]), largest_step);
        for (int i = 0; i < 1000; ++i) {
            // All noises continue with the motor loop from its beginning, the loop itself
            // included, except for the stop, which ends in silence.
            ASSERT_EQ(heard[length + i], noise == DriveSound::motor_stop ? 0 : loop[i]);
        }
    }
    drive_sound_play(DriveSound::step);
    settings.fast_disk = true;
    EXPECT_THAT(levels(listen()), ElementsAre(0));
}

TEST_F(Sound, TheSumIsFilteredAndThenLimited) {
    store_st_bytes(host_ram() + 0x10000, Bytes{0x7F, 0x7F, 0x80, 0x80});
    start_dma(0x10000, 0x10004, 0, 1);
    EXPECT_THAT(levels(listen()), ElementsAre(32767, -32768, 0));

    settings.low_pass_enabled = true;
    store_st_bytes(host_ram() + 0x10000, Bytes{8, 8});
    start_dma(0x10000, 0x10002, 0x80, 3);
    // The filter weighs three neighbouring samples 1:2:1. The input jumps to 8 * 128 = 1024, so
    // the output passes through a quarter, 256, and three quarters, 768.
    EXPECT_THAT(levels(listen()), ElementsAre(256, 768, 1024));
    settings.dac_sound_enabled = false;
    // The fall starts at 768 in a new frame, which shows that the filter remembers its last
    // samples across frames.
    EXPECT_THAT(levels(listen()), ElementsAre(768, 256, 0));
}

}  // namespace
}  // namespace mirvo
