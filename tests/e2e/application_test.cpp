/*
 * Runs the built program as a separate process on an X display and uses it as a person would,
 * through keys and mouse sent by xdotool. The tests watch it by its window titles and by pixels in
 * fixed areas, and wait for something to show before the next action, because input and drawing
 * are not in step with the test. A check ROM leaves counters, keys and mouse state at known
 * addresses. After end_and_inspect the tests read the machine's RAM and registers as if it were
 * their own.
 */
#include "cpu/core/breakpoints.h"
#include "e2e/desktop_session.h"

namespace mirvo {
namespace {

namespace fs = std::filesystem;
using Application = DesktopSession;

// The check ROM's variables, and where it draws.
constexpr u32 frame_count = 0x466, last_key = 0x500, buttons = 0x503, mouse_x = 0x504, sector_buffer = 0x2000;
// Areas are x, y, width and height in pixels of the 800x600 window, so the fullscreen test cannot
// use them as they stand.
constexpr Area key_code{288, 372, 32, 16}, pointer_start{640, 384, 16, 16};
constexpr Area whole_page{0, 54, 800, 546}, preview{330, 150, 50, 50}, recording_status{140, 568, 300, 18};
// The red of the bug on the debugger's tab, which is there only with "-debug".
constexpr Area debugger_tab{210, 30, 1, 1};
// Three bytes, red, green and blue, as look_at gives one pixel.
const std::string logo_red = "\xFF\x32\x3F";

TEST_F(Application, ANewcomerRunsItTypesPointsAndQuits) {
    fs::remove(settings_file);
    launch();
    answer_and_return("Mirvo v1.50", "alt+n");
    xdotool("key alt+r");
    wait_for_machine();
    act_until_it_shows("mousemove_relative -- -40 0 mousedown 1", pointer_start);
    act_until_it_shows("key q", key_code);
    // Once the menu is up the machine no longer has the mouse, so the button stays down for the ST.
    xdotool("key F12");
    wait_for_menu();
    xdotool("mouseup 1");
    xdotool("key alt+q");
    answer_box("Quit...", "alt+y");
    program->wait();
    end_and_inspect();
    // Bit 7 tells a release from a press, so it is masked off. 0x10 is the scan code of Q.
    EXPECT_EQ(ram_read_byte(last_key) & 0x7F, 0x10);
    EXPECT_EQ(ram_read_word(mouse_x), 240);
    EXPECT_EQ(ram_read_byte(buttons) & 3, 2);
}

TEST_F(Application, DrawsWithTheGpuAndResetsWithF11) {
    configure("[Machine]\nbUseTexture=1\n");
    start();
    // This start is without "-debug", so the tab must be absent.
    EXPECT_NE(look_at(debugger_tab), logo_red);
    xdotool("key alt+r");
    wait_for_machine();
    wait_for_orange_at(20, 95);  // the default CPU mode leaves odd lines black
    // The area is kept as it looks before any key, because the reset is recognised by its return
    // to that picture.
    const std::string no_key = look_at(key_code);
    act_until_it_shows("key q", key_code);
    xdotool("key F11");
    wait_until("the key is forgotten", [&] { return look_at(key_code) == no_key; });
    xdotool("key F12");
    wait_for_menu();
}

TEST_F(Application, FillsTheScreenAndKeepsItsShape) {
    configure("bFullscreen=1\n[Machine]\ng_softwareMode=0\n");
    launch();
    wait_for_window("Mirvo v1.50\n1280x900");
    // The 800x600 menu is centred on 1280x900, so its usual point moves by (1280 - 800) / 2 = 240
    // and (900 - 600) / 2 = 150.
    wait_for_menu(240 + 19, 150 + 45);
    xdotool("key alt+r");
    wait_for_orange_at(42, 141);
    // At 4:3 a height of 900 gives a width of 1200, which leaves a bar of 40 at each side. Column
    // 42 is thus in the picture and column 38 is black.
    EXPECT_EQ(look_at({38, 141, 1, 1}), std::string(3, '\0'));
}

TEST_F(Application, InsertsAnImageFromAnArchiveAndHasItBackAtTheNextStart) {
    const Bytes image = st_image(2, 80, 9);
    write_file("game.st", image);
    run_command("zip -qm games.zip game.st");
    // The path names the archive as if it were a folder, and the image is then chosen from inside
    // it.
    configure("[Machine]\nFastDisk=1\n[Disks]\nDirectory=" + (directory / "games.zip/").string());
    start();
    xdotool("key Tab space");
    answer_and_return(directory / "games.zip/game.st", "alt+n");
    end_and_inspect();
    // A start resumes the saved machine if there is one. Without this the sector could come from
    // that memory and not from the disk that the settings bring back.
    fs::remove(default_snapshot_path);

    start();
    xdotool("key alt+r");
    wait_for_machine();
    end_and_inspect();
    EXPECT_EQ(ram_bytes(sector_buffer, 512), Bytes(image.begin(), image.begin() + 512));
}

TEST_F(Application, ASecondInstanceIsRefusedButNotOneAfterAKill) {
    start();
    Process second("'" BINARY_DIR "/mirvo'");
    answer_box("Already Running...", "Return");
    EXPECT_EQ(second.wait(), 0);
    program->send(SIGKILL);
    // A process ended by a signal reports 128 plus its number, here 137. It had no chance to tidy
    // up, yet the start below must not be refused.
    EXPECT_EQ(program->wait(), 128 + SIGKILL);
    wait_until("its window has gone", [] { return active_window().empty(); });
    start();
}

TEST_F(Application, SigtermWritesAChangedDiskBack) {
    Bytes image = st_image(1, 80, 9);
    write_file("a.st", image);
    // The ROM writes 512 bytes from 0x20000 to sector 2 of the first track. The 5 in port A
    // selects drive A (bit 1 low), leaves drive B off (bit 2 high) and picks side 0 (bit 0 high).
    // Bit 5 of GPIP goes low when the command is done, and only then does the palette turn orange,
    // so the test cannot end the program before the write.
    write_file(default_tos_path, assemble_rom(R"(
        set_ym 14,#5; set_dma_address 0x20000
        move.w #0x180,DMA_MODE
     2: move.w FDC,d0; btst #6,d0; bne.s 2b     | until the disk has slid in
        move.w #0x184,DMA_MODE; move.w #2,FDC; move.w #0x190,DMA_MODE; move.w #1,FDC
        move.w #0x180,DMA_MODE; move.w #0xa0,FDC
     1: btst #5,GPIP; bne.s 1b
        move.w #0x720,PALETTE)"));
    configure("[Machine]\nFastDisk=1\n[Disks]\nDriveA=a.st");
    start();
    xdotool("key alt+r");
    wait_for_machine();
    end_and_inspect();
    // Sector 2 begins at byte 512, and the memory it was written from held zeros. The rest of the
    // image must be unchanged.
    std::fill_n(image.begin() + 512, 512, 0);
    EXPECT_TRUE(contents_of("a.st") == image);
}

// A busy computer may make it slower, so only the upper limit is certain.
TEST_F(Application, WithoutASoundDeviceItSaysSoOnceAndDoesNotRace) {
    setenv("SDL_AUDIODRIVER", "absent", 1);
    launch();
    answer_and_return("Audio Error", "Return");
    const auto began = std::chrono::steady_clock::now();
    // The error box was answered before the loop. A second one would keep these runs from reaching
    // the machine.
    for (int run = 0; run < 2; ++run) {
        xdotool("key alt+r");
        wait_for_machine();
        xdotool("key F12");
        wait_for_menu();
    }
    const auto elapsed = std::chrono::steady_clock::now() - began;
    end_and_inspect();
    // A frame at 50 Hz lasts 20 ms, so two seconds allow 100 frames, and 4 more are left as slack.
    EXPECT_LE(ram_long(frame_count), elapsed / std::chrono::milliseconds(20) + 4);
}

TEST_F(Application, UsesASlotTakesAScreenshotRecordsAndResumes) {
    start();
    xdotool("key alt+r");
    wait_for_machine();
    act_until_it_shows("key q", key_code);
    xdotool("key F12");
    wait_for_menu();
    act_until_it_shows("key alt+n", whole_page);
    xdotool("key alt+s");
    wait_until("the screenshot is saved", [] { return !fs::is_empty("shot"); });
    act_until_it_shows("key alt+3", preview);
    xdotool("key alt+w");
    answer_and_return("Mirvo v1.50", "Return");
    xdotool("key alt+3");
    // This point lies inside the preview's area, so the orange comes from the slot's picture.
    wait_for_orange_at(335, 188);
    EXPECT_THAT(run_command("identify shot/*"), HasSubstr("GIF 400x300"));

    act_until_it_shows("key alt+c", recording_status);
    xdotool("key alt+r");
    wait_for_machine();
    // W replaces Q as the last key after the slot was written, so that loading the slot can be
    // told from simply running on.
    act_until_it_shows("key w", key_code);
    xdotool("key F12");
    wait_for_menu();
    // The same key that began the recording ends it.
    act_until_it_shows("key alt+c", recording_status);
    xdotool("key alt+l");
    wait_for_machine();
    EXPECT_GT(std::stoi(run_command("soxi -s sound/*")), 0);
    xdotool("key F12");
    wait_for_menu();
    xdotool("key alt+e");
    // Slots count from 0 here and from 1 on the keyboard, so alt+3 is slot 2.
    wait_until("the slot is erased", [] { return !exists(snapshot_slot_path(2)); });
    xdotool("key alt+q");
    answer_box("Quit...", "alt+y");
    EXPECT_EQ(program->wait(), 0);

    // The slot is gone by now, so the key can only come from the machine saved at the quit.
    start();
    end_and_inspect();
    EXPECT_EQ(ram_read_byte(last_key) & 0x7F, 0x10) << "the key from before the slot was written";
}

TEST_F(Application, TheDebuggerIsDrivenByKeysAndClicks) {
    start("-debug");
    EXPECT_EQ(look_at(debugger_tab), logo_red);
    act_until_it_shows("key alt+g", whole_page);
    xdotool("key g");
    answer_and_return("Set Memory Address", "f c 0 0 4 0 Return");
    // Two instructions after 0xFC0040 comes 0xFC004A, where the click sets a breakpoint.
    xdotool("getactivewindow mousemove --window %1 30 375 click 1");  // the third line
    // The focus moves to the memory view first, so that the address and the digits after it go
    // there.
    xdotool("key ctrl+Tab m");
    answer_and_return("Set Memory Address", "1 0 0 0 Return");
    xdotool("key 4 e");
    // The strip covers the clicked line, at height 375, where the PC's mark is to arrive.
    const Area pc_line{100, 370, 300, 10};
    act_until_it_shows("key F5", pc_line);
    wait_until("the run has stopped there", [] { return look_at({400, 375, 1, 1}) == "\x32\x32\x7F"; });
    act_until_it_shows("key F6", pc_line);
    end_and_inspect();
    EXPECT_THAT(breakpoint_list.addresses, ElementsAre(0xFC004A));
    // F6 has run the one instruction at the breakpoint, which is two bytes long.
    EXPECT_EQ(cpu.pc, 0xFC004CU);
    EXPECT_EQ(ram_read_byte(0x1000), 0x4E);
}

}  // namespace
}  // namespace mirvo
