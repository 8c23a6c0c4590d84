// Results that the recorded vectors leave out, and enough others to notice damage without them.
#include <map>
#include <sstream>

#include "cpu/cpu_test.h"
#include "cpu/ops/families.h"

namespace mirvo {
namespace {

using Instructions = CpuTest;

// The condition code bits as they lie in the low byte of SR.
enum Ccr : u16 { C = 1, V = 2, Z = 4, N = 8, X = 16 };

// Each row sets D0, D1 and the flags, runs its program to the end and compares D0 and the flags.
// Programs whose result lies elsewhere bring it into D0 with exg or movem where the flags must
// survive, since a move would set them anew; movem.w sign-extends, so 0x8000 in memory arrives as
// 0xFFFF8000.
TEST_F(Instructions, GiveTheirResultsAndFlags) {
    // Some rows rest on details that are easy to lose. Abcd, sbcd and the extended operations can
    // clear Z but not set it, so 0x50 + 0x50 gives Z only if it was set before. Shift counts are
    // taken modulo 64: roxl by 64 moves nothing and copies X to C. An overflowing divide leaves D0
    // alone: 0x30000 / 3 is 0x10000, too wide for 16 bits. The remainder takes the dividend's
    // sign, so 7 / -2 gives 0x0001FFFD.
    const struct {
        const char* source;
        u32 d0, d1;
        int ccr;
        u32 result;
        int result_ccr;
    } cases[] = {
        {"move.b d1,d0", 0x12345678, 0xF0, X | V | C, 0x123456F0, X | N},
        {"movea.w d1,a0; move.l a0,d0", 0, 0x8000, 0, 0xFFFF8000, N},
        {"add.b d1,d0", 0x180, 0x80, 0, 0x100, X | Z | V | C},
        {"sub.w d1,d0", 0, 0x8000, 0, 0x8000, X | N | V | C},
        {"cmp.l d1,d0", 0, 1, 0, 0, N | C},
        {"addx.b d1,d0", 0xFF, 0, X, 0, X | C},
        {"subx.l d1,d0", 5, 4, X | Z, 0, Z},
        {"negx.w d0", 0, 0, X | Z, 0xFFFF, X | N | C},
        // The extend bit takes back an overflow of the rest.
        {"subx.b d1,d0", 0, 0x80, X, 0x7F, X | C},
        {"addx.b d1,d0", 0x80, 0xFF, X, 0x80, X | N | C},
        {"negx.b d0", 0x80, 0, X, 0x7F, X | C},
        {"eor.w d1,d0; not.b d0", 0x1234, 0x00FF, 0, 0x1234, 0},
        {"abcd d1,d0", 0x99, 0x01, Z, 0x00, X | Z | C},
        {"abcd d1,d0", 0xFF, 0xFF, 0, 0x64, X | C},
        {"abcd d1,d0", 0x0F, 0x01, 0, 0x16, 0},
        {"sbcd d1,d0", 0x10, 0x0B, 0, 0xFF, X | N | C},
        {"sbcd d1,d0", 0x0A, 0x00, 0, 0x04, 0},
        {"nbcd d0", 0x99, 0, X, 0x00, X | C},
        {"muls d1,d0", 0x50002, 0xFFFF, 0, 0xFFFFFFFE, N},
        {"mulu d1,d0", 0xFFFF, 0xFFFF, 0, 0xFFFE0001, N},
        {"divu d1,d0", 0x30000, 3, X | N | Z | C, 0x30000, X | V},
        {"divs d1,d0", u32(-7), 2, 0, 0xFFFFFFFD, N},
        {"divs d1,d0", 0x80000000, 0xFFFF, 0, 0x80000000, V},
        {"asl.b #3,d0", 0x20, 0, 0, 0, X | Z | V | C},
        {"asl.l d1,d0", 0xFFFFFFFF, 40, 0, 0, Z | V},
        {"asr.w d1,d0", 0x8000, 20, 0, 0xFFFF, X | N | C},
        {"lsr.l d1,d0", 0x80000000, 32, 0, 0, X | Z | C},
        {"roxr.b d1,d0", 0x5A, 9, X, 0x5A, X | C},
        {"roxl.w d1,d0", 1, 64, X, 1, X | C},
        {"rol.w #8,d0", 0x1234, 0, X, 0x3412, X},
        {"bset d1,d0", 0, 40, N, 0x100, N | Z},
        {".word 0x083c, 2, 4", 0, 0, Z, 0, 0},
        {"tas d0", 0, 0, 0, 0x80, Z},
        {"ext.w d0; swap d0", 0x12345680, 0, 0, 0xFF801234, N},
        {"slt d0", 0, 0, V, 0xFF, V},
        {"1: addq.l #2,d0; dbra d1,1b", 0, 3, 0, 8, 0},
        {"movem.l d0-d1,-(sp); movem.w (sp)+,d2-d3/a0; exg a0,d0", 0, 0x80010000, 0, 0xFFFF8001, 0},
        {"movep.l d1,-9(sp); move.l -8(sp),d0", 0, 0x0A0B0C0D, 0, 0x000B000C, 0},
        {"move.b d1,-(sp); move.l sp,d0", 0, 0, 0, stack - 2, 0},
        {"link sp,#-8; move.l 8(sp),d0", 0, 0, 0, stack - 4, 0},
        {"bsr.s 1f; bra.s 2f; 1: move.l (sp),d0; rts; 2:", 0, 0, 0, origin + 2, 0},
        {"ori.w #0x5fff,sr; move.w sr,d0", 0, 0, 0, 0x271F, X | N | Z | V | C},
        {".word 0x0000, 0xff00", 0x12345680, 0, X | Z | V | C, 0x12345680, X | N},
        {"subi.l #1,d0", 0, 0, 0, 0xFFFFFFFF, X | N | C},
        {"cmpi.l #1,d0", 0, 0, X, 0, X | N | C},
        {"subi.w #0x8000,d0", 0x10000, 0, 0, 0x18000, X | N | V | C},
        {"ori #0xff,ccr; move.w sr,d0", 0, 0, 0, 0x271F, X | N | Z | V | C},
        {".word 0x023c, 0xff00", 0, 0, X | N | Z | V | C, 0, 0},
        {"btst #33,d0", 2, 0, 0, 2, 0},
        {".word 0x0800, 0x0105", 0x10, 0, 0, 0x10, Z},
        {"bchg #3,d0", 0, 0, X | N | V | C, 8, X | N | Z | V | C},
        {"movep.w d0,-2(sp); movep.w -1(sp),d1; move.l d1,d0", 0xABCD, 0x11112222, 0, 0x11110000, 0},
        {"asr.b #1,d0", 0x180, 0, X | C, 0x1C0, N},
        {"lsl.b #8,d0", 0x81, 0, 0, 0, X | Z | C},
        {"rol.b #8,d0", 0x81, 0, 0, 0x81, N | C},
        {"asl.b #8,d0", 0xFF, 0, 0, 0, X | Z | V | C},
        {"lsl.b #8,d0", 0xFF, 0, 0, 0, X | Z | C},
        {"lsr.l d1,d0", 0xFFFFFFFF, 33, 0, 0, Z},
        {"lsl.w d0,d0", 3, 0, 0, 24, 0},
        {"asl.w d1,d0", 0x4000, 1, 0, 0x8000, N | V},
        {"lea 0x7000,a0; move.w d0,(a0); asl.w (a0); movem.w (a0),d0", 0xC000, 0, 0, 0xFFFF8000, X | N | C},
        {"lea 0x7000,a0; move.w d0,(a0); roxl.w (a0); movem.w (a0),d0", 0x8000, 0, X, 1, X | C},
        {"lea 0x7000,a0; move.w d0,(a0); ror.w (a0); movem.w (a0),d0", 1, 0, 0, 0xFFFF8000, N | C},
        {"divu #3,d0", 0x2FFFF, 0, 0, 0x2FFFF, N},
        {"divs #-2,d0", 7, 0, 0, 0x1FFFD, N},
        {"divs #2,d0", 0xFFFF0000, 0, 0, 0x8000, N},
        {"divs #2,d0", 0x10000, 0, 0, 0x10000, V},
        {"sbcd d1,d0", 0, 1, 0, 0x99, X | N | C},
        {"sbcd d1,d0", 0x45, 0x27, X, 0x17, 0},
        {"abcd d1,d0", 0x99, 0x99, X, 0x99, X | N | C},
        {"abcd d1,d0", 0x9A, 0, 0, 0, X | C},
        {"abcd d1,d0", 0x50, 0x50, Z, 0, X | Z | C},
        {"movea.l d0,a0; suba.w #0x8000,a0; exg a0,d0", 1, 0, C, 0x8001, C},
        {"movea.l d0,a0; cmpa.w d1,a0", 0xFFFFFFFF, 0xFFFF, 0, 0xFFFFFFFF, Z},
        {"movea.l d0,a0; cmpa.w d1,a0", 0xFFFF, 0xFFFF, 0, 0xFFFF, C},
        {"muls #-1,d0", 0x70002, 0, 0, 0xFFFFFFFE, N},
        {"add.w #1,d0", 0x7FFF, 0, 0, 0x8000, N | V},
        {"movea.l d0,a0; adda.w #0xffff,a0; exg a0,d0", 5, 0, Z | V, 4, Z | V},
        {"addx.w d1,d0", 0x7FFF, 0, X | Z, 0x8000, N | V},
        {"add.l d1,d1; addx.l d0,d0", 0x7FFFFFFF, 0x80000000, Z, 0xFFFFFFFF, N | V},
        {"exg d0,d1", 1, 2, X | N | Z | V | C, 2, X | N | Z | V | C},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.source);
        // The movep rows read bytes between those they wrote: after 0A 0B 0C 0D go to every other
        // address from -9(sp), the long at -8(sp) is 0x000B000C only if the gaps are 0. Earlier
        // rows leave their pushes there.
        std::fill_n(&memory[stack - 16], 16, 0);
        const u32 end = load(test.source);
        cpu.d(0) = test.d0;
        cpu.d(1) = test.d1;
        // Or-ing keeps the supervisor bit and the mask from the reset, which the rows that use the
        // stack or write SR rely on.
        cpu.sr |= test.ccr;
        // Running to the end address instead of a fixed number of steps lets loops and branches
        // share the table. The limit ends a program that never gets there, and the PC check then
        // fails; the dbra row needs 8 steps.
        for (int limit = 20; limit > 0 && cpu.pc != end; --limit) step();
        EXPECT_EQ(cpu.pc, end);
        EXPECT_EQ(cpu.d(0), test.result);
        // The whole low byte is compared, so the three bits above X must read as 0 too.
        EXPECT_EQ(cpu.sr & 0xFF, test.result_ccr);
    }
}

// By the high bytes of the opcodes, the ranges of low bytes that are illegal.
constexpr std::pair<const char*, const char*> illegal_opcodes[] = {
    {"00 02 0A", "08-0F 3A-3B 3D-3F 48-4F 7A-7B 7D-7F 88-8F BA-FF"},
    {"04 06 0C 42", "08-0F 3A-3F 48-4F 7A-7F 88-8F BA-FF"},
    {"08", "08-0F 3D-3F 48-4F 7A-7F 88-8F BA-BF C8-CF FA-FF"},
    {"0E 7o", "00-FF"},
    {"0o", "3D-3F 7A-7F BA-BF FA-FF"},
    {"1e", "08-0F 3D-7F 88-8F BD-BF C8-CF FD-FF"},
    {"1o 8e Ce", "08-0F 3D-3F 48-4F 7D-7F 88-8F BD-BF C8-CF FD-FF"},
    {"2e 2o 3e 3o", "3D-3F 7D-7F BD-BF FD-FF"},
    {"15 17 19 1B 1D 1F 25 27 29 2B 2D 2F 35 37 39 3B 3D 3F", "C0-FF"},
    {"40 4A", "08-0F 3A-3F 48-4F 7A-7F 88-8F BA-BF C8-CF FA-FF"},
    {"44 46", "08-0F 3A-3F 48-4F 7A-7F 88-8F BA-BF C8-CF FD-FF"},
    {"48", "08-0F 3A-3F 48-4F 58-67 7C-7F 88-8F 98-9F BA-BF C8-CF D8-DF FA-FF"},
    {"4C", "00-8F A0-A7 BC-CF E0-E7 FC-FF"},
    {"4E", "00-3F 74-74 78-8F 98-A7 BC-CF D8-E7 FC-FF"},
    {"4o", "00-7F 88-8F BD-CF D8-E7 FC-FF"},
    {"5e 5o", "08-0F 3A-3F 7A-7F BA-BF FA-FF"},
    {"8o", "3A-4F 7A-8F BA-BF C8-CF FD-FF"},
    {"9e Be De", "08-0F 3D-3F 7D-7F BD-BF FD-FF"},
    {"9o Bo Do", "3A-3F 7A-7F BA-BF FD-FF"},
    {"Co", "3A-3F 7A-87 BA-BF C8-CF FD-FF"},
    {"Ee Eo", "C0-CF FA-FF"},
    {"E8 E9 EA EB EC ED EE EF", "C0-FF"},
};

// In the table above, 'e' and 'o' stand for every even and every odd digit.
bool listed_as_illegal(u32 opcode) {
    const std::string high = text("%02X", opcode >> 8);
    // Bit 8 is the lowest bit of the high byte and gives its parity: 0x71 is looked up as "71" and
    // as "7o". The lower-case letter keeps the even family "Ee" apart from the byte "EE".
    const std::string family = high.substr(0, 1) + (bit(opcode, 8) ? "o" : "e");
    // The search goes on after a row without a hit, because a high byte may match several: 0x15
    // finds mode ranges under "1o" and C0-FF under "15".
    for (const auto& [highs, lows] : illegal_opcodes) {
        if (!std::strstr(highs, high.c_str()) && !std::strstr(highs, family.c_str())) continue;
        std::istringstream ranges(lows);
        char dash = 0;
        // Reads one range per pass and stops when the text runs out. Both ends count, so a single
        // opcode is written as a range of one, such as 74-74 for 0x4E74.
        for (u32 first = 0, last = 0; ranges >> std::hex >> first >> dash >> last;) {
            if (u8(opcode) >= first && u8(opcode) <= last) return true;
        }
    }
    return false;
}

// Compares the dispatch table with the list above for all 65,536 opcodes, and then checks totals
// that do not depend on the list.
TEST_F(Instructions, AreIllegalExactlyWhereThe68000HasNone) {
    std::array<int, 16> per_line{};
    for (u32 opcode = 0; opcode < 0x10000; ++opcode) {
        const OpcodeHandler handler = opcode_table[opcode];
        // Three handlers stand for an illegal opcode, so a comparison with op_illegal alone would
        // miss 0x4AFB and 0x4AFC.
        const bool illegal =
            handler == ops::op_illegal || handler == ops::op_illegal_4afb || handler == ops::op_illegal_4afc;
        // An assertion that stops the test, since one wrong range could otherwise report hundreds
        // of opcodes.
        ASSERT_EQ(illegal, listed_as_illegal(opcode)) << std::hex << opcode;
        per_line[opcode >> 12] += int(illegal);
    }
    EXPECT_EQ(per_line,
              (std::array{1107, 1446, 558, 558, 2139, 512, 0, 2048, 840, 328, 0, 328, 648, 328, 688, 0}));
    // The lines add up to 11,528; the two opcodes with handlers of their own make the difference.
    EXPECT_EQ(std::ranges::count(opcode_table, &ops::op_illegal), 11'526);
    EXPECT_EQ(opcode_table[0x4AFB], &ops::op_illegal_4afb);
    EXPECT_EQ(opcode_table[0x4AFC], &ops::op_illegal_4afc);

    // Lines A and F are one trap each.
    for (const u32 line : {0xA000, 0xF000}) {
        const auto opcodes = std::span(opcode_table).subspan(line, 0x1000);
        // All 4096 opcodes of a line must share the handler of its first one.
        EXPECT_EQ(std::ranges::count(opcodes, opcodes[0]), 0x1000);
        EXPECT_NE(opcodes[0], &ops::op_illegal);
    }
    // The two lines must not share a handler, as they lead to different vectors, 10 and 11.
    EXPECT_NE(opcode_table[0xA000], opcode_table[0xF000]);
}

}  // namespace
}  // namespace mirvo
