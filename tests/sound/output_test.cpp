/*
 * Checks what sets the frame rate (the sound device, the display or the clock) and what the
 * recorder writes to its WAV and YM files. The pacing tests run the machine with both sound
 * sources off and divide frames by the clock.time that passed. The recorder tests boot a small
 * program that changes the sound chip at known frames, so lengths, pitch and file bytes can be
 * predicted. Its frame counter goes on between calls, so each run_frames also decides what later
 * recordings contain.
 */
#include "sound/output.h"
#include "harness/machine_test.h"
#include "sound/mixer.h"
#include "sound/recorder.h"
#include "video/osd.h"

namespace mirvo {
namespace {

using namespace std::chrono_literals;

struct Pacing : MachineTest {
    void start(const char* source = "move.b #2,SYNC") {
        settings.ym_sound_enabled = settings.dac_sound_enabled = false;
        boot(source);
        dsound_init();
        dsound_restart();
        // Ten frames pass unmeasured, so that the start of playback does not weigh on the rate.
        run_frames(10);
    }

    double frames_per_second(int frames = 300) {
        const Duration start = clock.time;
        run_frames(frames);
        return frames / std::chrono::duration<double>(clock.time - start).count();
    }
};

TEST_F(Pacing, FollowsTheDeviceOrWithoutOneTheClock) {
    for (const bool device : {true, false}) {
        sound.present = device;
        start();
        EXPECT_NEAR(frames_per_second(), 50, 0.1);
        start("clr.b SYNC");
        EXPECT_NEAR(frames_per_second(), 60, 0.1);
    }
    EXPECT_THAT(boxes.shown, testing::Each("Audio Error: Unable to create Direct Sound device."));
    EXPECT_EQ(boxes.shown.size(), 2U);
}

TEST_F(Pacing, GoesOnWhenTheDeviceStopsAndReturnsToItWhenItMoves) {
    start();
    sound.stalls_at = clock.time;
    // Ten frames at more than 15 a second take under 0.67 s, which bounds the wait for a stalled
    // device.
    EXPECT_GT(frames_per_second(10), 15);
    EXPECT_NEAR(frames_per_second(), 50, 0.1);
    sound.stalls_at.reset();
    run_frames(10);
    // Both sources are off, so the mix is zeros; the ones vanish only if the whole ring is written
    // again.
    sound.ring.fill(1);
    EXPECT_NEAR(frames_per_second(), 50, 0.1);
    EXPECT_THAT(sound.ring, testing::Each(0));
}

TEST_F(Pacing, ByTheDisplayMixesWhatTheDeviceHasPlayed) {
    settings = {.fullscreen = true, .force_vbl_sync = true, .frame_skip = 1};
    start();
    EXPECT_NEAR(frames_per_second(30), 30, 0.1);
    // At 30 frames a second each mix has to supply 1470 samples, give or take one block of the
    // device.
    EXPECT_NEAR(mixer.sound_out_count, 44100 / 30, MemorySound::block_samples);
}

struct Recorder : MachineTest {
    Recorder() {
        std::filesystem::create_directory("sound");
        // Silence for five frames, then 440 Hz. The envelope's shape is written in the seventh frame.
        boot(R"(move.b #2,SYNC; move.l #1f,VBL_VECTOR; move.w #0x2300,sr; bra idle
             1: addq.b #1,d0; cmp.b #6,d0; bcs.s 2f
                set_ym 0,#29; set_ym 1,#1; set_ym 7,#0x3e; set_ym 8,#15; set_ym 11,d0
                cmp.b #7,d0; bne.s 2f; set_ym 13,#10
             2: rte)");
    }
};

TEST_F(Recorder, AWavFileHasTheLengthAndPitchThatWasPlayed) {
    run_frames(10);
    // Number 000 is in use, so the recording has to take 001 and not overwrite it.
    write_text("sound/song_000.wav", "taken");
    music_recorder_start(RecordingFormat::wav, true);
    run_frames(100);
    EXPECT_EQ(osd_messages[0].text, "Recording WAV file. (0:01)");
    EXPECT_EQ(music_recorder_finish(), RecordingResult::saved);
    EXPECT_EQ(osd_messages[0].text, "sound/song_001.wav is saved.");

    EXPECT_EQ(run_command("for field in -D -r -c; do soxi $field sound/song_001.wav; done"),
              "2.000000\n44100\n1\n");
    const std::string signs = run_command("sox sound/song_001.wav -t s8 -D -");
    int cycles = 0;
    // Each change from negative to non-negative is one cycle. The file lasts two seconds, so half
    // the count is the pitch in Hz.
    for (std::size_t i = 1; i < signs.size(); ++i) cycles += i8(signs[i - 1]) < 0 && i8(signs[i]) >= 0;
    EXPECT_NEAR(cycles / 2.0, 440, 1);
}

TEST_F(Recorder, AYmFileHoldsWhatTheProgramWroteOnceItWasAudible) {
    music_recorder_start(RecordingFormat::ym, true);
    run_frames(8);
    EXPECT_EQ(music_recorder_finish(), RecordingResult::saved);

    using namespace std::string_view_literals;
    Bytes expected;
    put_text(expected, "YM6!MaRoVeX!\0\0\0\3\0\0\0\1\0\0\0\x1E\x84\x80\0\x32\0\0\0\0\0\0"sv);
    put_text(expected, "sound/song_000.ym\0Unknown.\0Generated with Mirvo v1.50\0"sv);
    // The values are grouped by register: three frames of register 0, then three of register 1,
    // and so on. Of the eight frames run, the five silent ones are left out.
    for (const u8 steady : {29, 1, 0, 0, 0, 0, 0, 0x3E, 15, 0, 0}) put_bytes(expected, Bytes(3, steady));
    // Register 13 holds 0xFF in frames that did not write the shape, because writing it restarts
    // the envelope.
    put_bytes(expected, Bytes{6, 7, 8, 0, 0, 0, 0xFF, 10, 0xFF, 0, 0, 0, 0, 0, 0, 'E', 'n', 'd', '!'});
    EXPECT_EQ(contents_of("sound/song_000.ym"), expected);
}

TEST_F(Recorder, WhatWasNotSavedIsNotReportedAsSaved) {
    music_recorder_start(RecordingFormat::ym, true);
    run_frames(2);
    EXPECT_EQ(music_recorder_finish(), RecordingResult::cancelled);
    EXPECT_TRUE(std::filesystem::is_empty("sound"));

    for (const RecordingFormat format : {RecordingFormat::wav, RecordingFormat::ym}) {
        // Ten YM frames of 16 registers take 160 bytes even without the header, so neither format
        // fits.
        const FileSizeLimit full_disk(150);
        music_recorder_start(format, false);
        run_frames(10);
        EXPECT_EQ(music_recorder_finish(), RecordingResult::failed);
    }
    std::filesystem::remove_all("sound");
    music_recorder_start(RecordingFormat::wav, false);
    run_frames(1);
    EXPECT_EQ(music_recorder_finish(), RecordingResult::failed);
    for (const OsdMessage& message : osd_messages) {
        EXPECT_THAT(message.text, testing::Not(HasSubstr("saved")));
    }
}

}  // namespace
}  // namespace mirvo
