// Programs that write to the shifter at exact cycles, judged by the picture.
#include "harness/machine_test.h"
#include "video/pixels.h"
#include "video/shifter.h"

namespace mirvo {
namespace {

constexpr u32 screen = 0x70000;
constexpr int first_row = 42;
constexpr int first_column = 40;

constexpr i32 cycle_at(i32 line, i32 position) { return line * cycles_per_line + position; }

// An 8-cycle instruction, and the cycle of its bus access. d0 holds 0, d1 1 and d2 2.
struct Timed {
    i32 stamp;
    std::string instruction;
};

// The second access comes 8 cycles after the first, one whole instruction, so show() puts no
// filler between the two. The 2 restores the 50 Hz that the setup in show() selects.
std::vector<Timed> pulse_60hz(i32 stamp) {
    return {{stamp, "move.b d0,(a1)"}, {stamp + 8, "move.b d2,(a1)"}};
}
std::vector<Timed> pulse_high_res(i32 stamp) {
    return {{stamp, "move.b d2,(a2)"}, {stamp + 8, "move.b d0,(a2)"}};
}

struct Picture : MachineTest {
    Bytes data = random_bytes(0x10000);

    // Colour n is given a value that tells its number.
    void show(const std::vector<Timed>& each_frame, const std::string& setup = "") {
        // STOP with 0x2300 lets the level 4 VBL through but masks the level 2 HBL, which would
        // upset the cycle count. The handler is a bare RTE, so the timed instructions start a
        // fixed time after the VBL.
        std::string source = R"(set_video_base 0x70000; move.l #1f,VBL_VECTOR; bra.s 2f; 1: rte
            2: lea PALETTE,a0; moveq #0,d0; 3: move.w d0,(a0)+; addq.w #1,d0; cmp.w #16,d0; bne.s 3b
            moveq #0,d0; moveq #1,d1; moveq #2,d2; lea PALETTE,a0; lea SYNC,a1; lea RESOLUTION,a2; move.b d2,(a1)
            )" + setup + "\nstop #0x2300; frame: stop #0x2300\n";
        i32 now = 80 + 56 + 20;  // the VBL, its entry and its RTE
        for (const auto& [stamp, instruction] : each_frame) {
            // An instruction starts 4 cycles before its access and ends 4 after it. Stamps must
            // therefore rise by at least 8, begin no lower than 160 and leave gaps that divide by
            // 4, the length of a NOP.
            i32 gap = stamp - 4 - now;
            if (gap >= 24) {
                // The MOVE takes 8 cycles, a taken DBRA 12 and the last one 16, so a count of n
                // lasts 24 + 12n. A gap of 100 gives n = 6, which is 96 cycles, and one NOP. The
                // loop destroys d7, so timed instructions can't keep a value there.
                source += text("move.w #%d,d7; 1: dbra d7,1b\n", (gap - 24) / 12);
                gap = (gap - 24) % 12;
            }
            source += text(".fill %d,2,0x4e71\n%s\n", gap / 4, instruction.c_str());
            now = stamp + 4;
        }
        reset_machine_but_keep_settings();
        boot(source + "bra frame");
        store_st_bytes(host_ram() + screen, data);
        run_frames(4);
    }

    // Lets a test call show() several times from a fresh machine while a machine type chosen
    // beforehand survives.
    static void reset_machine_but_keep_settings() {
        const Settings kept = settings;
        reset_all_state();
        settings = kept;
    }

    // Finds the first match, so the table must hold distinct values for colours 0 to 15. A colour
    // that isn't in the table yields the table's size, which equals no expected number.
    static int colour_number(u16 colour) {
        return int(std::ranges::find(palette_lut, colour) - palette_lut.begin());
    }

    static std::vector<int> shown(int row, int column, int count) {
        std::vector<int> colours;
        for (int x = column; x < column + count; ++x) colours.push_back(colour_number(u16(pixel(x, row))));
        return colours;
    }

    // The 640 medium-resolution pixels of a display row, two to each pair of host pixels.
    static std::vector<int> shown_medium(int row) {
        std::vector<int> colours;
        for (int x = first_column; x < first_column + 320; ++x) {
            // The low half of the pair is the left one of the two medium-resolution pixels.
            for (const int half : {0, 16}) colours.push_back(colour_number(u16(pixel(x, row) >> half)));
        }
        return colours;
    }

    // The pixels that the screen data from `offset` on holds.
    std::vector<int> stored(int offset, int count, int skipped = 0, int planes = 4) const {
        std::vector<int> colours(count);
        for (int x = skipped; x < skipped + count; ++x) {
            for (int plane = 0; plane < planes; ++plane) {
                // Planes are interleaved word by word, the leftmost pixel is bit 15, and plane 0
                // gives the lowest bit of the colour. With four planes, pixel 20 in plane 1 is bit
                // 11 of the word at offset 10.
                colours[x - skipped] |= bit(be16(data, offset + 2 * (x / 16 * planes + plane)), 15 - x % 16)
                                        << plane;
            }
        }
        return colours;
    }

    // The border has colour 0, hence a vector of zeros.
    static std::vector<int> border(int count) { return std::vector<int>(count); }
};

TEST_F(Picture, IsScreenMemoryInsideABorder) {
    show({});
    for (const int line : {0, 1, 199}) {
        EXPECT_EQ(shown(first_row + line, 0, 40), border(40));
        EXPECT_EQ(shown(first_row + line, first_column, 320), stored(160 * line, 320));
        EXPECT_EQ(shown(first_row + line, 360, 40), border(40));
    }
    for (const int row : {0, first_row - 1, first_row + 200, 299}) EXPECT_EQ(shown(row, 0, 400), border(400));
}

TEST(Palette, PutsTheStesFourthBitLowest) {
    // Bit 3 of a colour digit counts as the lowest: 7 becomes binary 1110 and 8 becomes 0001.
    // These are the upper bits of each 5-6-5 field, so 0x888 gives 2, 4 and 2.
    for (const auto& [colour, rgb] :
         {std::pair{0x777, 0xE71C}, {0xFFF, 0xF79E}, {0x888, 0x1082}, {0x700, 0xE000}}) {
        EXPECT_EQ(palette_lut[colour], rgb);
    }
}

TEST_F(Picture, APaletteWriteShowsFromThePixelAfterItsCycle) {
    data = Bytes(0x10000);
    show({{cycle_at(100, 200), "move.w d1,(a0)"}, {cycle_at(270, 100), "move.w d0,(a0)"}});
    // In the border column 44 belongs to cycle 100, a difference of 56. Cycle 200 would thus be
    // column 144, but in the picture the new colour starts at 145.
    EXPECT_THAT(shown(79, 143, 4), ElementsAre(0, 0, 1, 1));
    EXPECT_THAT(shown(249, 42, 4), ElementsAre(1, 1, 0, 0)) << "in the border there is no such lag";
}

TEST_F(Picture, TimerBSplitsThePaletteAfterItsLine) {
    // VR has its software end-of-interrupt bit clear, so the handlers need not acknowledge
    // anything. Mode 8 counts picture lines, and the hundredth is row 141, whose right edge must
    // still have the old colour.
    boot(R"(move.l #1f,VBL_VECTOR; move.l #2f,TIMER_B_VECTOR; move.b #0x40,VR; move.b #1,IMRA
            move.b #100,TBDR; move.w #0x2300,sr; bra.s idle
         1: clr.w PALETTE; clr.b TBCR; move.b #8,TBCR; rte
         2: move.w #1,PALETTE; rte)");
    run_frames(3);
    EXPECT_THAT(shown(first_row + 99, 399, 1), ElementsAre(0));
    EXPECT_THAT(shown(first_row + 100, 0, 1), ElementsAre(1));
}

TEST_F(Picture, TheTopAndBottomBordersOpenOnlyWithinTheirWindows) {
    // The stamps on either side of each limit are 4 cycles apart, the finest step show() can
    // place. An opened top border starts the picture 29 rows early, at row 13, with the first
    // bytes of the screen.
    for (const auto& [stamp, opens] :
         {std::pair{17'180, false}, {17'184, true}, {17'424, true}, {17'428, false}}) {
        show(pulse_60hz(stamp));
        EXPECT_EQ(shown(13, first_column, 320), opens ? stored(0, 320) : border(320)) << stamp;
        EXPECT_EQ(shown(12, first_column, 320), border(320));
    }
    // Row 284 is 242 rows below the first, so it reads from 242 * 160. Without the pulse the
    // picture ends at row 241.
    for (const auto& [stamp, opens] :
         {std::pair{133'920, false}, {133'924, true}, {134'752, true}, {134'756, false}}) {
        show(pulse_60hz(stamp));
        EXPECT_EQ(shown(284, first_column, 320), opens ? stored(242 * 160, 320) : border(320)) << stamp;
        EXPECT_EQ(shown(285, first_column, 320), border(320));
    }
}

TEST_F(Picture, TricksChangeTheLengthOfTheirLine) {
    const auto both = [] {
        std::vector<Timed> writes = pulse_high_res(cycle_at(64, 8));
        for (const Timed& write : pulse_60hz(cycle_at(64, 388))) writes.push_back(write);
        return writes;
    };
    const struct {
        std::vector<Timed> writes;
        int bytes, first_column, end_column;
    } cases[] = {
        {pulse_high_res(cycle_at(64, 8)), 186, 0, 356},
        {pulse_high_res(cycle_at(64, 20)), 160, 40, 360},
        {pulse_high_res(cycle_at(64, 164)), 54, 40, 360},
        {pulse_60hz(cycle_at(64, 388)), 204, 40, 400},
        {pulse_60hz(cycle_at(64, 384)), 158, 40, 360},
        {pulse_60hz(cycle_at(64, 392)), 160, 40, 360},
        {both(), 230, 0, 400},
    };
    for (const auto& [writes, bytes, first, end] : cases) {
        SCOPED_TRACE(writes[0].stamp);
        show(writes);
        // Opening the left border adds 26 bytes, or 52 pixels. Just 40 fit left of the usual first
        // column, so the first 12 are out of view.
        EXPECT_EQ(shown(first_row + 1, first, end - first), stored(160, end - first, first == 0 ? 12 : 0));
        EXPECT_EQ(shown(first_row + 1, end, 400 - end), border(400 - end));
        EXPECT_EQ(shown(first_row + 2, first_column, 320), stored(160 + bytes, 320));
    }
}

TEST_F(Picture, TheResolutionSwitchScrollsTheRestOfTheFrame) {
    show({{cycle_at(64, 24), "move.b d1,(a2)"}, {cycle_at(64, 32), "move.b d0,(a2)"}});
    EXPECT_EQ(shown(first_row, first_column, 320), stored(0, 320));
    // Row 43 takes its data from two words earlier and starts at the eighth pixel. Row 44 is back
    // at its usual address but keeps the 8-pixel shift.
    EXPECT_EQ(shown(first_row + 1, first_column, 320), stored(160 - 4, 320, 8));
    EXPECT_EQ(shown(first_row + 2, first_column, 320), stored(320, 320, 8));
}

TEST_F(Picture, MediumResolutionBeginsWithTheNextLine) {
    // The first write falls in the middle of row 42, which must stay in low resolution. The second
    // comes at row 259, below the picture, so that the next frame starts in low resolution again.
    show({{cycle_at(63, 200), "move.b d1,(a2)"}, {cycle_at(280, 200), "move.b d0,(a2)"}});
    EXPECT_EQ(shown(first_row, first_column, 320), stored(0, 320));
    EXPECT_EQ(shown_medium(first_row + 1), stored(160, 640, 0, 2));
}

// The reset clears the video base as well, so the program sets it again for the next frame.
TEST_F(Picture, AResetInstructionShowsLowResolutionFromTheNextLine) {
    show({{cycle_at(63, 200), "move.b d1,(a2)"},
          {cycle_at(150, 200), "reset"},
          {cycle_at(200, 0), "move.b d3,(a3)"}},
         "moveq #7,d3; lea VIDEO_BASE_HIGH,a3");
    EXPECT_EQ(shown_medium(first_row + 87), stored(87 * 160, 640, 0, 2));
    EXPECT_EQ(shown(first_row + 88, first_column, 320), stored(88 * 160, 320));
    EXPECT_EQ(shown(first_row + 199, first_column, 320), stored(199 * 160, 320));
}

TEST_F(Picture, OnlyAnSteHasALineOffsetAndAWritableCounter) {
    for (const MachineType model : {MachineType::stfm, MachineType::ste}) {
        settings.machine_type = model;
        show({}, "move.b #4,LINE_OFFSET");
        EXPECT_EQ(shown(first_row + 10, first_column, 320), stored(10 * (machine_is_ste() ? 168 : 160), 320));
        // The write changes the middle byte just before row 52 is fetched. The counter would be at
        // 1600, or 0x640, and the expected 0x200 means that the low byte is cleared too.
        show({{cycle_at(73, 0), "move.b d2,(a3)"}}, "lea VIDEO_COUNTER + 2,a3");
        EXPECT_EQ(shown(first_row + 10, first_column, 320), stored(machine_is_ste() ? 0x200 : 1600, 320));
    }
}

TEST_F(Picture, AWriteToTheScreenShowsOnlyIfItIsAheadOfTheBeam) {
    data = Bytes(0x10000);
    show({{1000, "move.w d0,(a3)"},
          {1008, "move.w d0,(a4)"},
          {cycle_at(100, 0), "move.w d1,(a3)"},
          {cycle_at(100, 8), "move.b d1,(a4)"}},
         "lea 0x70000,a3; lea 0x70000 + 160 * 100,a4");
    EXPECT_EQ(shown(first_row, first_column, 16), border(16));
    // The byte 1 lands in the upper half of the plane 0 word as bit 8, which is the eighth pixel,
    // column 47.
    EXPECT_THAT(shown(first_row + 100, first_column + 6, 3), ElementsAre(0, 1, 0));
}

TEST_F(Picture, AFullLogDropsTheWritesThatDoNotFit) {
    boot();
    run_frames(1);  // the power-on reset is in the first frame's log
    for (i32 stamp = 0; stamp < 90'000; ++stamp) poke_word(0xFF8240, u16(1 + stamp % 2), stamp);
    EXPECT_EQ(shifter_log.written().size(), 80'000U);
    run_frames(1);
    EXPECT_EQ(pixel(0, 299), pixel_pair(palette_lut[1 + 79'999 % 2]));
}

TEST_F(Picture, TheVideoCounterFollowsTheBeam) {
    std::vector<Timed> program = {{cycle_at(20, 200), "move.b (a3),d3"},
                                  {cycle_at(64, 200), "move.b (a3),d4"}};
    for (const Timed& write : pulse_60hz(cycle_at(64, 388))) program.push_back(write);
    program.push_back({cycle_at(65, 40), "move.b (a3),d5"});
    program.push_back({cycle_at(311, 0), "move.b (a3),d6"});
    show(program, "lea VIDEO_COUNTER + 4,a3");
    EXPECT_THAT((Bytes{u8(cpu.d(3)), u8(cpu.d(4)), u8(cpu.d(5)), u8(cpu.d(6))}),
                ElementsAre(0, 160 + (220 - 96) / 2, u8(160 + 204), 0));

    // This is cycle 248, where 160 + (248 - 76) / 2 = 246 = 0xF6. The middle byte is expected to
    // show the carry already, 10 bytes before the low byte wraps.
    const i32 near_carry = cycle_at(64, 76 + 2 * (0xF6 - 160));
    EXPECT_THAT((Bytes{peek(0xFF8205, near_carry), peek(0xFF8207, near_carry), peek(0xFF8209, near_carry)}),
                ElementsAre(7, 1, 0xF6));
}

}  // namespace
}  // namespace mirvo
