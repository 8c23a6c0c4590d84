// EmuTOS, the free TOS, on both models: without a disk, and running programs of our own from one.
#include <set>

#include "floppy/disk_image.h"
#include "harness/tos_programs.h"
#include "harness/tos_test.h"
#include "sound/mixer.h"

namespace mirvo {
namespace {

struct Tos : TosTest {
    // Starts the image on `model` with `disk` in drive A.
    static void boot_from(const char* image, MachineType model, const Path& disk) {
        settings.machine_type = model;
        ASSERT_TRUE(disk_image_insert(drive_a, disk));
        power_on(contents_of(tos_images() / image));
    }

    // A minute of the machine's time is enough for a TOS to start and load what is in its AUTO folder.
    static void run_until_signal(u8 value, int frame_limit = 3000) {
        for (int frame = 0; frame < frame_limit && program_signal() != value; ++frame) {
            ASSERT_TRUE(machine_run_frame()) << "crashed at " << std::hex << cpu.pc;
        }
        ASSERT_EQ(program_signal(), value) << "the program has not come so far";
    }

    // Each image on each model.
    template <typename Check>
    static void on_each(const Check& check) {
        for (const char* image : {"etos192us.img", "etos256us.img"}) {
            for (const MachineType model : {MachineType::stfm, MachineType::ste}) {
                SCOPED_TRACE(text("%s on the %s", image, model == MachineType::ste ? "STE" : "STFM"));
                reset_all_state();
                check(image, model);
            }
        }
    }
};

TEST_F(Tos, EachImageStartsOnEachModel) {
    on_each([](const char* image, MachineType model) {
        const std::vector<PixelPair> picture = boot_to_desktop(image, model);
        EXPECT_GE(std::set(picture.begin(), picture.end()).size(), 3U)
            << "a desktop has its colours, a border and a pointer";
    });
}

// The STE's TOS draws through the blitter, the STFM's with the processor.
TEST_F(Tos, TheBlitterDrawsTheSameDesktopAsTheProcessor) {
    const std::vector<PixelPair> drawn_by_processor = boot_to_desktop("etos192us.img", MachineType::stfm);
    reset_all_state();
    const std::vector<PixelPair> drawn_by_blitter = boot_to_desktop("etos192us.img", MachineType::ste);
    EXPECT_EQ(pixels_differing(drawn_by_blitter, drawn_by_processor), 0U);
}

// The TOS learns of the change from the write-protect sensor, which the disk covers as it slides in.
TEST_F(Tos, ADiskChangedWhileAProgramWaitsIsReadAfreshAndKeepsItsFiles) {
    on_each([&](const char* image, MachineType model) {
        make_disks_to_change();
        boot_from(image, model, "one.st");
        run_until_signal(1);
        ASSERT_TRUE(disk_image_insert(drive_a, "two.st"));
        run_frames(50);  // as long as a user takes to press a key
        input.keys[57] = true;
        run_frames(10);
        input.keys = {};
        run_until_signal(2);
        disk_image_eject(drive_a);
        expect_the_second_disk_listed_and_both_kept();
    });
}

// Before it trusts the keyboard processor's clock, a TOS looks for others on the buses.
TEST_F(Tos, AFileIsDatedByTheHostsClockAfterAColdStartAndAfterAWarmReset) {
    using namespace std::chrono;
    const Bytes program = tos_program(R"(
        clr.w   -(sp); pea name(pc); gemdos 0x3C, 8
        move.w  d0,d7
        pea     name(pc); move.l #5,-(sp); move.w d7,-(sp); gemdos 0x40, 12
        move.w  d7,-(sp); gemdos 0x3E, 4
        supervisor; signal 2
        quit
name:   .asciz  "A:\\DATED.TXT")");
    on_each([&](const char* image, MachineType model) {
        make_disk("dated.st", 0x1234'5678, {{"AUTO/DATE.PRG", program}});
        clock.calendar = sys_days{2026y / July / 14} + 11h + 26min + 30s;
        boot_from(image, model, "dated.st");
        run_until_signal(2);
        disk_image_eject(drive_a);
        EXPECT_THAT(run_command("mdir -i dated.st ::DATED.TXT"), HasSubstr(" 2026-07-14  11:26"));

        ASSERT_TRUE(disk_image_insert(drive_a, "dated.st"));
        clock.calendar = sys_days{2027y / March / 2} + 18h + 5min + 44s;
        clear_program_signal();
        machine_reset(Reset::warm);
        run_until_signal(2);
        disk_image_eject(drive_a);
        EXPECT_THAT(run_command("mdir -i dated.st ::DATED.TXT"), HasSubstr(" 2027-03-02  18:05"));
    });
}

// A TOS for the STE undoes in the monitor bit what playing sound does to it, and would otherwise reset
// the machine for a monochrome monitor.
TEST_F(Tos, SoundOnTheSteIsPlayedToTheEndWithoutAReset) {
    make_disk("sound.st", 0x5011'D000, {{"AUTO/SOUND.PRG", tos_program(R"(
        supervisor
        lea     tone(pc),a0; move.l a0,d0
        move.b  d0,0xffff8907; lsr.l #8,d0; move.b d0,0xffff8905; lsr.l #8,d0; move.b d0,0xffff8903
        lea     tone_end(pc),a0; move.l a0,d0
        move.b  d0,0xffff8913; lsr.l #8,d0; move.b d0,0xffff8911; lsr.l #8,d0; move.b d0,0xffff890f
        move.b  #0x81,0xffff8921        | mono at 12.5 kHz
        move.b  #3,0xffff8901           | looped
        signal  1
        move.l  0x4ba,d7; add.l #400,d7 | two seconds of the 200 Hz clock
1:      cmp.l   0x4ba,d7; bhi.s 1b
        clr.b   0xffff8901
        signal  2
        quit
tone:   .rept   5
        .fill   25,1,0x40; .fill 25,1,0xc0
        .endr
tone_end:)")}});
    boot_from("etos256us.img", MachineType::ste, "sound.st");
    run_until_signal(1);
    int frames_with_sound = 0;
    for (int frame = 0; frame < 200 && program_signal() == 1; ++frame) {
        ASSERT_TRUE(machine_run_frame());
        const auto [quietest, loudest] = std::ranges::minmax(mixer.output());
        frames_with_sound += loudest - quietest > 4000 ? 1 : 0;
    }
    ASSERT_EQ(program_signal(), 2) << "the program was not let finish";
    EXPECT_NEAR(frames_with_sound, 2 * cpu_clock / cycles_per_frame, 1);
    run_frames(100);
    EXPECT_EQ(program_signal(), 2);
    EXPECT_EQ(peek(0xFF8260) & 3, 0) << "still in low resolution";
}

// What EmuTOS finds of each model, in its cookie jar.
TEST_F(Tos, TheCookiesSayWhatSoundEachModelHas) {
    for (const auto& [model, sound_cookie, machine_cookie] :
         {std::tuple{MachineType::stfm, 1U, 0U}, {MachineType::ste, 3U, 0x0001'0000U}}) {
        reset_all_state();
        boot_to_desktop("etos256us.img", model);
        std::map<std::string, u32> jar = cookies();
        EXPECT_EQ(jar["_SND"], sound_cookie);
        EXPECT_EQ(jar["_MCH"], machine_cookie);
    }
}

}  // namespace
}  // namespace mirvo
