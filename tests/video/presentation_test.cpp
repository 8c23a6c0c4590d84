/*
 * Checks how a finished picture reaches the host display and what is drawn over it: line doubling,
 * the choice of screen and rate, messages, timings and the sound wave. The tests change the shared
 * settings, display and clock directly, then either run the machine for a frame or draw straight
 * into the host frame. Pixels persist between drawings, so a test clears the screen where old ones
 * could pass for new. Time moves when a test advances the clock, which makes blinking, expiry and
 * averages exact.
 */
#include "harness/machine_test.h"
#include "video/osd.h"
#include "video/profile.h"
#include "video/sound_scope.h"

namespace mirvo {
namespace {

using namespace std::chrono_literals;

struct Presentation : MachineTest {
    std::vector<PixelPair> first_lines() const {
        // A host line is 800 pixels of two bytes, so byte 1600 starts the second line.
        return {load_host<u32>(&display.picture.pixels[0]), load_host<u32>(&display.picture.pixels[1600])};
    }

    // Which pixels of a row are white, as a bit pattern.
    static int lit(int x, int y) {
        int bits = 0;
        // The leftmost pixel ends up in bit 7, so 0x18 means that the middle two of the eight are
        // white.
        for (int i = 0; i < 8; ++i) bits = bits << 1 | int(pixel(x + i, y) == 0xFFFFFFFF);
        return bits;
    }
};

TEST_F(Presentation, EachModeFillsTheSecondHostLineItsOwnWay) {
    constexpr PixelPair white = 0xE71CE71C;
    boot("move.w #0x777,PALETTE");
    // Blend halves each colour field, which here equals shifting white right by one bit: 0xE71C
    // becomes 0x738E.
    for (const auto& [mode, second] : {std::pair{SoftwareMode::normal, white},
                                       {SoftwareMode::half, 0U},
                                       {SoftwareMode::blend, 0x738E738EU},
                                       {SoftwareMode::interlace, 0U}}) {
        settings.software_mode = mode;
        video_clear_screen();
        run_frames(1);
        EXPECT_THAT(first_lines(), ElementsAre(white, second));
    }
    // The mode is still interlace, and the next frame fills the other set of lines.
    video_clear_screen();
    run_frames(1);
    EXPECT_THAT(first_lines(), ElementsAre(0, white));

    // A texture has one host line for each of its 300 rows, so the second line is now simply the
    // next row of the white border, whatever the software mode.
    settings.use_texture = settings.texture_filtering = true;
    run_frames(1);
    EXPECT_THAT(first_lines(), ElementsAre(white, white));
    EXPECT_TRUE(display.picture.as_texture && display.picture.filtered);
    EXPECT_EQ(display.picture.height, 300);
}

TEST_F(Presentation, TheChosenScreenAndRateAreUsedOrElseCorrected) {
    display.attached.push_back({"Second", 1024, 768, {75, 60, 50}});
    settings = {.video_adapter = 1, .video_refresh = 50, .fullscreen = true};
    ASSERT_TRUE(video_init());
    EXPECT_EQ(display.mode->screen, 1);
    EXPECT_EQ(display.mode->refresh_rate, 50);
    video_shutdown();

    display.attached.pop_back();
    // Neither screen 5 nor 85 Hz exists here, and textures are unavailable. Initialisation still
    // succeeds and writes the values it fell back to into the settings.
    settings = {.video_adapter = 5,
                .video_refresh = 85,
                .fullscreen = true,
                .force_desktop = true,
                .use_texture = true};
    display.has_textures = false;
    ASSERT_TRUE(video_init());
    EXPECT_EQ(settings.video_adapter, 0);
    EXPECT_EQ(settings.video_refresh, 60);
    EXPECT_FALSE(settings.use_texture);
    EXPECT_EQ(display.mode->width, 1920);
    EXPECT_EQ(display.picture.shown_width, 800) << "only a texture is stretched";
}

TEST_F(Presentation, MessagesBlinkAndExpireOnlyWhileTheyAreDrawn) {
    boot();
    osd_add("A", 1s);
    osd_add(std::string(200, '!'), {}, true);
    // The second of "A" is already over, but as it hasn't been drawn yet it must still appear once
    // below. Column 392 starts the last 8 of the 400 columns, which the overlong message must
    // reach without going past.
    clock.time = 1280ms;
    run_frames(1);
    EXPECT_EQ(lit(8, 5), 0);

    settings.show_profile = true;
    video_clear_screen();
    osd_draw_all(video_frame_for_read());
    EXPECT_EQ(lit(8, 5), 0x7E);
    EXPECT_EQ(lit(392, 9), 0x18);

    clock.time += 128ms;
    video_clear_screen();
    osd_draw_all(video_frame_for_read());
    EXPECT_EQ(lit(8, 5) | lit(392, 9), 0);

    const int kept = osd_add("B", -1s);
    const int once = osd_add("C", 0s);
    osd_draw_all(video_frame_for_read());
    EXPECT_TRUE(osd_messages[kept].active) << "a negative duration is none";
    EXPECT_FALSE(osd_messages[once].active) << "drawn once";

    // The line numbers run up to 7 and then start again at 0.
    for (const int line : {2, 3, 4, 5, 6, 7, 0}) EXPECT_EQ(osd_add("next"), line);
}

TEST_F(Presentation, TheProfileShowsAveragesOfFiftyFrames) {
    osd_add("");
    osd_add("");
    for (int frame = 0; frame < 99; ++frame) {
        profile_begin(profile_timers.total);
        profile_begin(profile_timers.graphics);
        // The first 50 frames average 1 ms of graphics. The 49 slow ones don't complete a second
        // group, so they must not show. C is what remains of the total: 3.5 - 1 - 0 = 2.5.
        clock.time += frame < 50 ? 1ms : 9ms;
        profile_end(profile_timers.graphics);
        clock.time += 2500us;
        profile_end(profile_timers.total);
    }
    profile_show();
    EXPECT_EQ(osd_messages[osd_profile_line].text, "T:3.50 C:2.50 G:1.00 S:0.00");
}

TEST_F(Presentation, TheScopeSpansThePictureFromOneExtremeToTheOther) {
    video_init();
    // Two samples share a column, and 256 levels share a row: 0x7FFF is at row 22, zero at 149 and
    // -0x8000 at 277. The jump comes after sample 399, so column 199 holds the vertical stroke
    // that joins the extremes.
    std::vector<i16> samples(800, 0x7FFF);
    std::fill_n(samples.begin() + 400, 400, -0x8000);
    draw_sound_scope(video_frame_for_read(), samples);
    EXPECT_EQ(pixel(0, 22), 0xFFFFFFFF);
    EXPECT_EQ(pixel(399, 277), 0xFFFFFFFF);
    EXPECT_EQ(pixel(199, 149), 0xFFFFFFFF);
    EXPECT_EQ(pixel(0, 149), 0xFF00FF00);
}

}  // namespace
}  // namespace mirvo
