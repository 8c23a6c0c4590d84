/*
 * Takes the program through whole sessions, from start through main loop passes to shutdown, with
 * scripted window steps, keys and message box answers. Some tests call app_main for a complete
 * run; the others call start, passes and app_shut_down themselves, so that they can look at the
 * machine in between. Files are what links one session to the next: a second start in a test finds
 * the settings, disks and snapshots that the first one left.
 */
#include "app/lifecycle.h"
#include "app/disk_browser.h"
#include "app/menu.h"
#include "app/run_state.h"
#include "app/settings_keys.h"
#include "app/snapshot_tools.h"
#include "app/snapshots.h"
#include "floppy/disk_image.h"
#include "harness/machine_test.h"
#include "harness/tos_programs.h"
#include "harness/tos_test.h"

namespace mirvo {
namespace {

using testing::StartsWith;

struct Program : MachineTest {
    Program() {
        // Keeps the question about full screen from coming up, so that boxes.shown holds only what
        // a test provokes.
        write_text(settings_file, "[Graphics]\nbAskFullscreen=0\n");
        // The ROM adds 1 to the word at 0x1000 each time it starts and then counts in D0 for ever.
        // The tests read that word through results to count resets, and compare D0 to tell whether
        // the machine went on, stood still or began afresh.
        write_file(default_tos_path, assemble_rom("addq.w #1,0x1000; 1: addq.l #1,d0; bra.s 1b"));
    }

    static void start() {
        // Makes a second start in one test behave like a new process: state in memory is gone and
        // only the files remain.
        reset_all_state();
        ASSERT_EQ(app_start({}), std::nullopt);
    }

    void passes(int count) {
        // One empty step for each pass wanted; the loop below ends when main_loop_pass returns
        // false.
        window.script.assign(count, [] {});
        while (main_loop_pass()) {
        }
    }

    void hold(std::initializer_list<int> keys) {
        // The keys stay down after the three passes, until release clears them.
        for (const int key : keys) input.keys[key] = true;
        passes(3);
    }

    void release() {
        input.keys = {};
        passes(3);
    }

    // A pass runs a frame while the machine runs. A minute of its time is enough for a TOS to start.
    void pass_until(const std::function<bool()>& done) {
        // The limit turns a program that never gets there into a failure instead of a hang. The
        // condition is evaluated once more after the loop, so it must be repeatable.
        for (int pass = 0; pass < 3000 && !done(); ++pass) {
            window.script = {[] {}};
            main_loop_pass();
        }
        ASSERT_TRUE(done());
    }
};

TEST_F(Program, AFirstStartAsksAboutFullScreenAndShowsTheDisks) {
    // Without the file there is no bAskFullscreen=0, and the question is asked.
    std::filesystem::remove(settings_file);
    boxes.answer = true;
    // The second step checks the page and the display while the program is still up, because
    // app_main returns only after shutting down.
    window.script = {[] {},
                     [&] {
                         EXPECT_EQ(window.page, PageId::disks);
                         EXPECT_TRUE(display.mode->fullscreen);
                     }};
    EXPECT_EQ(app_main({}), 0);
    EXPECT_THAT(boxes.shown, ElementsAre("Mirvo v1.50: Do you want to run Mirvo in fullscreen ?"));
    for (const char* made : {"Mirvo.ini", "user/Mirvo.ini", "sound", "shot", default_snapshot_path}) {
        EXPECT_TRUE(std::filesystem::exists(made)) << made;
    }
}

TEST_F(Program, ASecondInstanceTouchesNothing) {
    system.another_instance = true;
    // A second instance ends with 0, as a normal exit does, while a missing screen in the next
    // test gives -1.
    EXPECT_EQ(app_main({}), 0);
    EXPECT_THAT(boxes.shown, ElementsAre("Already Running...: Mirvo is already running!"));
    EXPECT_FALSE(std::filesystem::exists(snapshots_directory));
}

TEST_F(Program, WithoutAScreenItSaysSoAndWritesNothing) {
    display.attached.clear();
    const std::string settings_before = text_in(settings_file);
    EXPECT_EQ(app_main({}), -1);
    EXPECT_THAT(boxes.shown,
                ElementsAre("Graphics Error: Could not find any Video Adapter Mirvo compatible."));
    EXPECT_EQ(text_in(settings_file), settings_before);
    for (const char* untouched : {"user/Mirvo.ini", default_snapshot_path}) {
        EXPECT_FALSE(std::filesystem::exists(untouched)) << untouched;
    }
}

TEST_F(Program, F11ResetsOnceAndF12GivesTheDevicesBack) {
    start();
    menu_run();
    passes(2);
    EXPECT_TRUE(input.acquired && sound.started);
    hold({host_key::f11});
    EXPECT_EQ(app.run_state, RunState::reset_key_held);
    release();
    // The first start made the word 1 and the reset makes it 2, although F11 was down for three
    // passes. With Shift the word is cleared before the ROM adds 1, so it reads 1 again.
    EXPECT_EQ(ram_read_word(results), 2);
    hold({host_key::f11, host_key::right_shift});
    release();
    EXPECT_EQ(ram_read_word(results), 1) << "with Shift the RAM is cleared";
    hold({host_key::f12});
    EXPECT_EQ(window.page, PageId::disks);
    EXPECT_FALSE(input.acquired || sound.started);
}

TEST_F(Program, GoesOnWhereItWasUnlessTheSnapshotIsDamaged) {
    start();
    menu_run();
    passes(5);
    const u32 count = cpu.d(0);
    app_shut_down();
    start();
    EXPECT_EQ(app.run_state, RunState::running);
    EXPECT_EQ(cpu.d(0), count);

    // Cut while the second session is still up. That session is not shut down, since this would
    // write a complete snapshot over the damaged one.
    std::filesystem::resize_file(default_snapshot_path, 500);
    testing::internal::CaptureStderr();
    start();
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr(default_snapshot_path));
    EXPECT_EQ(app.run_state, RunState::menu);
    EXPECT_EQ(cpu.d(0), 0U);
}

TEST_F(Program, ScreenshotsShowTheResumedPictureBeforeAnyCapture) {
    write_file(default_tos_path, assemble_rom("move.w #0x700,PALETTE; 1: bra.s 1b"));
    start();
    EXPECT_EQ(screenshot_title(), "Screen Shot Preview (1 colour) :");
    menu_run();
    passes(3);
    hold({host_key::f12});
    app_shut_down();
    start();
    // No pass has run since this start, so the picture can only come from what the last session
    // saved.
    EXPECT_EQ(screenshot_title(), "Screen Shot Preview (2 colours) :");
    EXPECT_EQ(screenshot_save(), "shot/Mirvo_000.gif saved.");
    // An outside tool decodes the GIF and hands back one pixel as three raw bytes, the red that
    // the ROM put in the palette.
    EXPECT_EQ(run_command("convert shot/Mirvo_000.gif -crop 1x1+200+150 -depth 8 rgb:-"), "\xEF\x0F\x0F");
}

TEST_F(Program, NothingRunsWithoutATosAndTheLastSnapshotIsKept) {
    // From an older version, which did not name the TOS in its snapshots.
    using namespace std::string_view_literals;
    std::filesystem::create_directory(snapshots_directory);
    // The sv suffix keeps the zero bytes; as a plain C string the text would end after five
    // characters.
    write_text(default_snapshot_path, "MAIN\x1D\0\0\0\1\0\0\0\0\0\0\0\x0C\0\0\0Mirvo v1.00\0\1\0\0\0\0"sv);
    const Bytes snapshot = contents_of(default_snapshot_path);
    std::filesystem::copy_file(default_snapshot_path, snapshot_slot_path(0));
    std::filesystem::remove(default_tos_path);
    write_file("a.st", st_image(1, 80, 9));
    start();
    EXPECT_EQ(app.selected_page, PageId::snapshots) << "the snapshot is loaded";
    EXPECT_EQ(app.run_state, RunState::menu);
    boxes.answer = true;
    // Every one of these ways to run has to be refused. The plus sign turns a lambda into a
    // function pointer, so that the list has a single element type.
    for (void (*action)() : {menu_run, menu_debug_run, menu_debug_step, menu_debug_step_over,
                             +[] { disk_insert("a.st", [] {}); },
                             +[] {
                                 slot_select(0);
                                 slot_load_and_run();
                             }}) {
        // The empty entry gives back() something to return if an action shows no box, and the
        // check then fails cleanly.
        boxes.shown = {""};
        action();
        EXPECT_THAT(boxes.shown.back(), StartsWith("Can't run...: "));
        EXPECT_EQ(app.run_state, RunState::menu);
    }
    app_shut_down();
    // The shutdown must not replace the user's snapshot with the state of a machine that could not
    // run.
    EXPECT_TRUE(contents_of(default_snapshot_path) == snapshot);
}

TEST_F(Program, ASnapshotWhoseTosHasGoneComesBackStoppedAndIsKept) {
    const Bytes rom = contents_of(default_tos_path);
    // Once with no TOS left at all, once with the default one loaded in place of the one that has gone.
    for (const char* gone : {default_tos_path, "other.rom"}) {
        SCOPED_TRACE(gone);
        // Puts back the default TOS that the first round removed. In the second round it stays,
        // and only other.rom goes.
        write_file(default_tos_path, rom);
        write_file(gone, rom);
        write_text(settings_file,
                   text("[Graphics]\nbAskFullscreen=0\n[ROMS]\nCount=1\nROM0=%s\nActive0=1\n", gone));
        std::filesystem::remove(default_snapshot_path);
        start();
        menu_run();
        passes(5);
        const u32 count = cpu.d(0);
        // No pass runs between reading D0 and the two saves, so the slot and the default snapshot
        // hold the same count.
        slot_select(0);
        ASSERT_TRUE(slot_overwrite());
        app_shut_down();
        const Bytes snapshot = contents_of(default_snapshot_path);
        std::filesystem::remove(gone);

        testing::internal::CaptureStderr();
        start();
        EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr(gone));
        EXPECT_EQ(app.selected_page, PageId::snapshots) << "the snapshot is loaded";
        EXPECT_EQ(cpu.d(0), count);
        EXPECT_EQ(ram_read_word(results), 1);
        boxes.shown.clear();
        slot_select(0);
        slot_load_and_run();
        EXPECT_THAT(boxes.shown, ElementsAre(StartsWith("Can't run...: ")));
        // The slot may be loaded, but not one instruction may run, or D0 would have moved on.
        EXPECT_EQ(cpu.d(0), count);
        app_shut_down();
        EXPECT_TRUE(contents_of(default_snapshot_path) == snapshot);
    }
}

TEST_F(Program, ACrashIsLoggedAndF12StillWorks) {
    // The value in D3 is a marker: finding it in the log shows that the registers are those at the
    // crash.
    write_file(default_tos_path, assemble_rom("move.l #0xcafe,d3; jmp 0xd00000"));
    start();
    menu_run();
    hold({host_key::f12});
    EXPECT_THAT(text_in("crashLog.txt"), HasSubstr("D3: $0000cafe  A3: $00000000\n"));
    EXPECT_EQ(app.run_state, RunState::menu);
}

TEST_F(Program, AChangedDiskIsWrittenBackAtExitAndInsertedAtTheNextStart) {
    write_file("a.st", st_image(1, 80, 9));
    start();
    disk_insert("a.st", [] {});
    disk_image_write_sector(drive_a, {5, 0, 5}, Bytes(512, 0x77));
    app_shut_down();
    // The disk is not inserted again by hand, so both the drive's setting and the changed sector
    // must come from files.
    start();
    EXPECT_EQ(*disk_image_read_sector(drive_a, {5, 0, 5}), Bytes(512, 0x77));
}

// The user goes back to the menu while a program waits, chooses another disk, does not reset, and runs on.
TEST_F(Program, ADiskChangedOnTheDisksPageIsReadAfreshAndKeepsItsFiles) {
    if (!is_directory(tos_images())) GTEST_SKIP() << "No TOS images in " << tos_images();
    write_file(default_tos_path, contents_of(tos_images() / "etos192us.img"));
    make_disks_to_change();
    write_text(settings_file, "[Graphics]\nbAskFullscreen=0\n[Disks]\nDriveA=one.st\n");
    start();
    menu_run();
    pass_until([] { return program_signal() == 1; });
    hold({host_key::f12});
    release();
    // Answering no changes the disk but leaves the waiting program in memory, which menu_run then
    // continues.
    boxes.answer = false;
    disk_insert("two.st", [] {});
    EXPECT_THAT(boxes.shown, ElementsAre("two.st: Do you want to RESET and run the ST ?"));
    menu_run();
    passes(50);
    hold({57});  // space
    release();
    pass_until([] { return program_signal() == 2; });
    // Changed disks are written back at shutdown, so the image files can be compared only after
    // it.
    app_shut_down();

    expect_the_second_disk_listed_and_both_kept();
}

TEST_F(Program, TheRecorderSaysWhatItDoes) {
    start();
    snapshot_tools = {.recording_format = RecordingFormat::ym, .wait_ym_write = false};
    EXPECT_EQ(recorder_toggle(), "Recording music file sound/song_000.ym ...");
    EXPECT_EQ(recorder_status(), "SOUND is actually recording !");
    menu_run();
    passes(3);
    EXPECT_EQ(recorder_toggle(), "Music file sound/song_000.ym saved.");
    EXPECT_EQ(recorder_status(), "");
    EXPECT_TRUE(std::filesystem::exists("sound/song_000.ym"));
}

TEST_F(Program, FailedSlotsScreenshotsAndRecordingsAreReportedAsSuch) {
    start();
    // Slots count from 0 here and from 1 in the messages, so this is slot 3.
    slot_select(2);
    {
        // While limit lives, files cannot grow beyond 10 bytes, so both saves fail part of the
        // way. The block ends it before the slot is loaded.
        const FileSizeLimit limit(10);
        EXPECT_FALSE(slot_overwrite());
        EXPECT_THAT(screenshot_save(), StartsWith("ERROR: Unable to create "));
    }
    slot_load_and_run();
    EXPECT_EQ(app.run_state, RunState::menu);
    EXPECT_THAT(boxes.shown, ElementsAre(HasSubstr("ERROR: Unable to owerwrite slot 3"),
                                         HasSubstr("ERROR: Unable to load slot 3")));
    // Removes the directory only because it is empty; the recorder then has nowhere to create its
    // file.
    std::filesystem::remove("sound");
    EXPECT_THAT(recorder_toggle(), StartsWith("ERROR: "));
}

}  // namespace
}  // namespace mirvo
