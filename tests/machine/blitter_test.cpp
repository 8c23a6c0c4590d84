/*
 * Runs blits on the emulated chip and compares the words in RAM and the registers left behind.
 * Some tests poke the registers from the host, where the write of BUSY draws the whole blit before
 * it returns. Others boot a small program that starts the blit, to see what it costs in cycles and
 * how the processor and the scheduler go on afterwards.
 */
#include "machine/blitter.h"
#include "harness/machine_test.h"
#include "machine/scheduler.h"

namespace mirvo {
namespace {

// Blits set up between slices, from the source words at 0x2000 to the destination at 0x3000.
struct Blitter : MachineTest {
    static constexpr u32 source = 0x2000;
    static constexpr u32 destination = 0x3000;

    enum : u8 { all_ones, halftone, source_term, source_and_halftone };
    // The first two belong to the control byte at 0x3C, the last two to the skew byte at 0x3D,
    // which is why 0x80 appears twice.
    enum : u8 { busy = 0x80, smudge = 0x20, fxsr = 0x80, nfsr = 0x40 };

    struct Blit {
        u16 words = 1, lines = 1;
        u8 halftone_operation = source_term, operation = 3, skew = 0, line = 0;
        std::array<u16, 3> masks{0xFFFF, 0xFFFF, 0xFFFF};
        i16 source_x = 2, source_y = 2, destination_x = 2, destination_y = 2;
        u32 from = source, to = destination;
    };

    void SetUp() override {
        settings.machine_type = MachineType::ste;
        boot();
        for (u32 offset = 0; offset < 32; offset += 2) poke_word(0xFF8A00 + offset, u16(0x0101 * offset / 2));
    }

    static void set_words(u32 address, std::initializer_list<u16> words) {
        for (const u16 word : words) ram_write_word(std::exchange(address, address + 2), word);
    }

    static void load(const Blit& blit) {
        const std::pair<u32, u32> words[] = {
            {0x20, u16(blit.source_x)},
            {0x22, u16(blit.source_y)},
            {0x24, blit.from >> 16},
            {0x26, blit.from},
            {0x28, blit.masks[0]},
            {0x2A, blit.masks[1]},
            {0x2C, blit.masks[2]},
            {0x2E, u16(blit.destination_x)},
            {0x30, u16(blit.destination_y)},
            {0x32, blit.to >> 16},
            {0x34, blit.to},
            {0x36, blit.words},
            {0x38, blit.lines},
            {0x3A, u32(blit.halftone_operation << 8 | blit.operation)},
        };
        for (const auto& [offset, value] : words) poke_word(0xFF8A00 + offset, u16(value));
        // Written as a byte, so that the control byte beside it at 0x3C, and with it BUSY, stays
        // untouched.
        poke(0xFF8A3D, blit.skew);
    }

    static void run(const Blit& blit, u8 control = 0) {
        load(blit);
        // This write starts the blit, so it has to follow all the others. Its low four bits hold
        // the halftone line.
        poke(0xFF8A3C, u8(busy | control | blit.line));
    }
};

TEST_F(Blitter, EndMasksKeepTheBitsOutsideThem) {
    const struct {
        u16 words;
        std::vector<u16> line;
    } cases[] = {
        {1, {0xF555}},
        {2, {0xF555, 0x555F}},
        {3, {0xF555, 0x5FF5, 0x555F}},
        {4, {0xF555, 0x5FF5, 0x5FF5, 0x555F}},
    };
    for (const auto& [words, line] : cases) {
        SCOPED_TRACE(words);
        for (u32 offset = 0; offset < 20; offset += 2) ram_write_word(destination + offset, 0x5555);
        // Operation 15 writes ones, so the masks show through: 0x5555 becomes 0xF555 under 0xF000,
        // 0x5FF5 under 0x0FF0 and 0x555F under 0x000F. A line of one word uses the first mask
        // alone.
        run({.words = words, .lines = 2, .operation = 15, .masks = {0xF000, 0x0FF0, 0x000F}});
        std::vector<u16> expected = line;
        expected.insert(expected.end(), line.begin(), line.end());
        expected.push_back(0x5555);
        EXPECT_EQ(ram_words(destination, expected.size()), expected);
    }
}

TEST_F(Blitter, TheSkewShiftsTheSourceAsItsReadsFill) {
    // The skew shifts a pair of source words. With 4, 0x1234 alone gives 0x0123, and 0x1234 with
    // 0x5678 gives 0x4567, so an extra first read starts the line at 0x4567. Without the final
    // read the last word is paired with itself: 0x1234 twice gives 0x4123. source_x is added
    // between the reads of a line and source_y after the last, so three reads move the address by
    // 2 + 2 + 0x100.
    const struct {
        const char* what;
        Blit blit;
        std::vector<u16> written;
        u32 source_after;
    } cases[] = {
        {"two reads", {.words = 2, .skew = 4, .source_y = 0x100}, {0x0123, 0x4567}, source + 2 + 0x100},
        {"an extra first read",
         {.words = 2, .skew = 4 | fxsr, .source_y = 0x100},
         {0x4567, 0x89AB},
         source + 4 + 0x100},
        {"no final read",
         {.words = 2, .skew = 4 | nfsr, .source_y = 0x100},
         {0x0123, 0x4123},
         source + 0x100},
        {"both",
         {.words = 2, .skew = 4 | fxsr | nfsr, .source_y = 0x100},
         {0x4567, 0x8567},
         source + 2 + 0x100},
        {"right to left",
         {.words = 2,
          .skew = 4 | fxsr,
          .source_x = -2,
          .source_y = 0x100,
          .destination_x = -2,
          .from = source + 6,
          .to = destination + 2},
         {0x89AB, 0xCDEF},
         source + 2 + 0x100},
    };
    for (const auto& [what, blit, written, source_after] : cases) {
        SCOPED_TRACE(what);
        set_words(source, {0x1234, 0x5678, 0x9ABC, 0xDEF0});
        set_words(destination, {0, 0, 0});
        run(blit);
        EXPECT_THAT(ram_words(destination, 3), ElementsAre(written[0], written[1], 0));
        EXPECT_EQ(blitter_image.long_word(0x24), source_after);
    }
}

// The halftone RAM holds 0x0000, 0x0101, ... 0x0F0F.
TEST_F(Blitter, TheHalftoneLineStepsWithEachLine) {
    run({.lines = 4, .halftone_operation = halftone, .line = 14});
    EXPECT_THAT(ram_words(destination, 4), ElementsAre(0x0E0E, 0x0F0F, 0x0000, 0x0101));
    EXPECT_EQ(peek(0xFF8A3C), 2);

    run({.lines = 4, .halftone_operation = halftone, .line = 14, .destination_y = -2, .to = destination + 6});
    EXPECT_THAT(ram_words(destination, 4), ElementsAre(0x0B0B, 0x0C0C, 0x0D0D, 0x0E0E));
    EXPECT_EQ(peek(0xFF8A3C), 10);

    set_words(source, {0xFF03, 0x0F05});
    run({.words = 2, .halftone_operation = source_and_halftone, .line = 6});
    EXPECT_THAT(ram_words(destination, 2), ElementsAre(0x0602, 0x0604));
    // With smudge the low four bits of each source word, 3 and 5, pick the halftone line in place
    // of 6.
    run({.words = 2, .halftone_operation = halftone, .line = 6}, smudge);
    EXPECT_THAT(ram_words(destination, 2), ElementsAre(0x0303, 0x0505));
    run({.halftone_operation = all_ones, .operation = 6});
    EXPECT_EQ(ram_read_word(destination), 0xFCFC);
}

// A TOS sets BUSY again until it reads 0. That must not run the blit a second time.
TEST_F(Blitter, TheRestartLoopOfATosDrawsOnce) {
    for (const char* wait : {"1: tas (a0); bmi.s 1b", "1: bset #7,(a0); bne.s 1b"}) {
        SCOPED_TRACE(wait);
        boot(std::string(R"(lea 0x3000,a1; move.w #0x7f,d0; 1: move.l #0x5a5a5a5a,(a1)+; dbra d0,1b
                            lea BLITTER+0x3c,a0; move.b #0x80,(a0);)") +
             wait + "; st RESULTS");
        // Source and destination hold the same pattern, so the exclusive or leaves 0. A second run
        // would go on from destination + 0x10 and clear more words.
        load({.words = 3, .lines = 2, .operation = 6, .destination_y = 4, .from = destination + 0x100});
        run_frames(1);
        ASSERT_EQ(ram_read_byte(results), 0xFF);
        std::vector<u16> expected(0x100, 0x5A5A);
        for (const u32 word : {0, 1, 2, 4, 5, 6}) expected[word] = 0;
        EXPECT_EQ(ram_words(destination, expected.size()), expected);
        EXPECT_EQ(peek(0xFF8A3C), 2);
        EXPECT_EQ(blitter_image.word(0x36), 3);
        EXPECT_EQ(blitter_image.word(0x38), 0);
        EXPECT_EQ(blitter_image.long_word(0x32), destination + 0x10);
    }
}

TEST_F(Blitter, ABlitCombinesRectanglesAndLengthensItsInstruction) {
    boot(R"(lea BLITTER,a0
            move.l #0x11112222,0x2000; move.l #0x33334444,0x2004; move.l #0x0f0f0f0f,0x3000
            move.l #0xfffefffe,0x20(a0); move.l #0x2006,0x24(a0)
            move.l #0x00020006,0x2e(a0); move.l #0x3000,0x32(a0)
            move.l #0x00020002,0x36(a0); move.w #0x0206,0x3a(a0); move.b #0xc0,0x3d(a0)
            move.b #0x80,0x3c(a0))");
    blitter_image.set_long_word(0x28, 0xFFFFFFFF);
    blitter_image.set_word(0x2C, 0xFFFF);
    // These steps run the program up to its last instruction, so the one measured is the write
    // that starts the blit.
    for (int setup = 0; setup < 12; ++setup) cpu_exec(4);
    const i32 start = cpu.odometer;
    cpu_exec(4);
    // 16 cycles for the move itself, 8 around the blit and 4 for each of 12 accesses: two lines of
    // two source reads, two destination reads and two writes.
    EXPECT_EQ(cpu.odometer - start, 16 + 8 + 4 * 12);
    // The source is read downwards from 0x2006: 0x4444 ^ 0x0F0F is 0x4B4B and 0x3333 ^ 0x0F0F is
    // 0x3C3C. The second line starts 2 + 6 bytes after the first, over zeros.
    EXPECT_THAT(ram_words(0x3000, 6), ElementsAre(0x4B4B, 0x3C3C, 0, 0, 0x2222, 0x1111));
    EXPECT_EQ(blitter_image.long_word(0x24), 0x1FFEU);
    EXPECT_EQ(blitter_image.long_word(0x32), 0x3010U);
    EXPECT_EQ(blitter_image[0x3C], 2) << "BUSY is clear, and the halftone line has moved on";
}

TEST_F(Blitter, EveryLogicalOperation) {
    // The nibbles of s and d pair up as 00, 01, 10 and 11, so the result spells out the
    // operation's truth table: 6 gives 0x0FF0.
    constexpr u16 s = 0x00FF, d = 0x0F0F;
    const std::array<int, 16> expected{0,       s & d,  s & ~d, s,      ~s & d, d,      s ^ d,   s | d,
                                       ~s & ~d, ~s ^ d, ~d,     s | ~d, ~s,     ~s | d, ~s | ~d, 0xFFFF};
    for (u8 operation = 0; operation < 16; ++operation) {
        ram_write_word(source, s);
        ram_write_word(destination, d);
        run({.operation = operation});
        EXPECT_EQ(ram_read_word(destination), u16(expected[operation])) << int(operation);
    }
}

TEST_F(Blitter, AnEndlessBlitSaturatesAndTheMachineGoesOn) {
    settings = {.ym_sound_enabled = false, .dac_sound_enabled = false};
    settings.machine_type = MachineType::ste;
    boot(
        "move.w #-1,BLITTER+0x38; move.b #5,BLITTER+0x3b; move.b #0x80,BLITTER+0x3c; move.w #0x700,PALETTE;"
        "st RESULTS");
    run_frames(1);
    // The cost is cut off at max_cycle_count, from which the frame just run is already taken.
    EXPECT_EQ(cpu.odometer, max_cycle_count - cycles_per_frame);
    // Enough frames to work off those cycles; only then does the program reach its writes to the
    // palette and RESULTS.
    run_frames(max_cycle_count / cycles_per_frame + 2);
    EXPECT_EQ(ram_read_byte(results), 0xFF);
    EXPECT_EQ(pixel(0, 0), pixel_pair(0xE000));
    EXPECT_EQ((scheduler.hbl_next - 16) % cycles_per_line, 0);
}

}  // namespace
}  // namespace mirvo
