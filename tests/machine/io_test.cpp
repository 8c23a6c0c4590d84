/*
 * Boots short 68000 programs in the emulated machine and checks how its I/O space, RAM and ROM
 * mapping answer them. A program leaves its findings in registers or at RESULTS, and the test
 * reads them once the frames or single instructions have run. Model and memory size go into
 * settings before boot. The last test mainly needs the emulator to get through random writes.
 */
#include <random>

#include "harness/machine_test.h"
#include "machine/blitter.h"
#include "machine/memory_map.h"
#include "machine/rom.h"
#include "machine/scheduler.h"

namespace mirvo {
namespace {

struct Io : MachineTest {
    // Runs one instruction under a bus-error handler that restores its own stack, as a TOS probes.
    static bool faults(const std::string& instruction) {
        // On a fault the handler at 1 sets RESULTS and falls into 2, where a6 puts back the stack
        // pointer and so drops the exception frame. Without a fault the branch goes straight to 2.
        // d0 starts at zero, so an instruction that faults before loading it leaves 0 for the
        // caller to check.
        boot("move.l #1f,BUS_ERROR_VECTOR; move.l sp,a6; moveq #0,d0;" + instruction +
             "; bra.s 2f; 1: st RESULTS; 2: move.l a6,sp");
        run_frames(1);
        EXPECT_EQ(cpu.a(7), 0x8000U);
        return ram_read_byte(results) != 0;
    }
};

TEST_F(Io, WhatIsAbsentReadsAsOnesOrRaisesABusError) {
    const struct {
        const char* instruction;
        MachineType model;
        bool faults;
        // The whole register is compared: a word of ones gives 0xFFFF, a long one 0xFFFFFFFF. The
        // last case drops to user mode through sr; the fault itself brings supervisor mode back,
        // so the handler restores the right stack.
        u32 d0;
    } cases[] = {
        {"move.l 0xfffffd00,d0", MachineType::stfm, true, 0},
        {"move.l d0,0xfffffd00", MachineType::stfm, true, 0},
        {"move.b 0xffff8e09,d0", MachineType::ste, true, 0},
        {"move.w 0xf00038,d0", MachineType::ste, true, 0},
        {"move.b 0x400000,d0", MachineType::stfm, true, 0},
        {"move.w 0x3ffffe,d0", MachineType::stfm, false, 0xFFFF},
        {"move.w 0xffff9200,d0", MachineType::stfm, true, 0},
        {"move.w d0,0xffff9202; move.l 0xffff9200,d0", MachineType::ste, false, 0xFFFFFFFF},
        {"move.b 0xffff8901,0x2000", MachineType::stfm, true, 0},
        {"move.b 0xffff8943,d0", MachineType::ste, true, 0},
        {"move.w d0,0xffff8940", MachineType::ste, true, 0},
        {"move.l 0xffff893c,d0", MachineType::ste, false, 0xFFFFFFFF},
        {"move.b #0x81,0xffff8921; move.w 0xffff8920,d0", MachineType::ste, false, 0x81},
        {"move.w BLITTER,d0", MachineType::stfm, true, 0},
        {"move.w BLITTER,d0", MachineType::ste, false, 0},
        {"move.w 0xfffffa30,d0", MachineType::stfm, true, 0},
        {"st 0xfffffa31; move.b 0xfffffa31,d0", MachineType::stfm, false, 0xFF},
        {"move.w #0x1205,0xffff8000; move.w 0xffff8000,d0", MachineType::stfm, false, 0xFF05},
        {"move.w ACIA_STATUS,d0", MachineType::stfm, false, 0xFFFF},
        {"move.b #9,0xffff820d; move.b 0xffff820d,d0", MachineType::stfm, false, 0xFF},
        {"move.w #9,0xffff820c; move.b 0xffff820d,d0", MachineType::ste, false, 9},
        {"move.w #0x0a55,YM_SELECT; move.w #0xf00,0xffff8806; move.w YM_SELECT,d0", MachineType::stfm, false,
         0x0FFF},
        {"move.w 0xfa0000,d0", MachineType::stfm, false, 0xFFFF},
        {"move.w d0,0xfc0000", MachineType::stfm, true, 0},
        {"move.w #0x700,sr; move.w 14,d0", MachineType::stfm, true, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.instruction);
        settings.machine_type = test.model;
        EXPECT_EQ(faults(test.instruction), test.faults);
        EXPECT_EQ(cpu.d(0), test.d0);
    }
}

// On the STE the monitor's line passes an exclusive OR with the signal that DMA sound plays.
TEST_F(Io, TheSteShowsPlayingSoundInTheMonitorBit) {
    // The sample runs from 0x010000 to 0x010004. The last read waits for 201 rounds of dbra, about
    // 2000 cycles, while four samples at 50 kHz last about 640 at 8 MHz, so playback has ended by
    // then.
    const std::string play_four_samples = R"(
        move.b #1,0xffff8903; move.b #1,0xffff890f; move.b #4,0xffff8913; move.b #0x83,0xffff8921
        move.b GPIP,RESULTS; move.b #1,0xffff8901; move.b GPIP,RESULTS+1
        move.w #200,d1; 1: dbra d1,1b
        move.b GPIP,RESULTS+2)";
    const std::string without_sound = "move.b GPIP,RESULTS; move.b GPIP,RESULTS+1; move.b GPIP,RESULTS+2";
    for (const auto& [model, program, bits] :
         {std::tuple{MachineType::ste, play_four_samples, Bytes{0x80, 0, 0x80}},
          {MachineType::stfm, without_sound, Bytes{0x80, 0x80, 0x80}}}) {
        settings.machine_type = model;
        boot(program);
        run_frames(1);
        const Bytes read = ram_bytes(results, 3);
        EXPECT_THAT((Bytes{u8(read[0] & 0x80), u8(read[1] & 0x80), u8(read[2] & 0x80)}),
                    ElementsAreArray(bits));
    }
}

TEST_F(Io, SlowChipsLengthenTheInstruction) {
    // Each sum is the plain 68000 time plus the wait. At 0xfffffa00 a byte costs 4 and a long 8,
    // while a byte at 0xfffffc02 costs 8. Through a1 one wait of 4 covers up to four accesses:
    // movem of four words pays 4, of five words 8.
    const std::pair<const char*, i32> cases[] = {
        {"move.b 1(a0),d0", 12 + 4},    {"move.l (a0),d0", 12 + 8},     {"move.b 0x202(a0),d0", 12 + 8},
        {"movep.l d0,0(a1)", 24 + 4},   {"move.l d0,(a1)", 12 + 4},     {"not.b (a1)", 12 + 4},
        {"movem.w d0-d4,(a1)", 28 + 8}, {"movem.w (a1),d0-d3", 28 + 4}, {"movem.w (a1),d0-d4", 32 + 8},
    };
    for (const auto& [instruction, cycles] : cases) {
        boot(std::string("lea 0xfffffa00,a0; lea YM_SELECT,a1;") + instruction);
        // Three single instructions must end just before the timed one, so this count depends on
        // the lea lines above.
        for (int setup = 0; setup < 3; ++setup) cpu_exec(4);
        const i32 start = cpu.odometer;
        cpu_exec(4);
        EXPECT_EQ(cpu.odometer - start, cycles) << instruction;
    }
}

TEST_F(Io, MemoryCanBeSizedByWritingAndReadingBack) {
    for (const auto& [index, size] :
         {std::pair{0, 0x80000U}, {1, 0x100000U}, {2, 0x200000U}, {3, 0x200000U}}) {
        settings.ram_size_index = index;
        // Each step stores the address in itself and goes on while it reads back. With index 0,
        // 0x60000 still holds and 0x80000 does not, so a0 stops at the size. Adding first keeps
        // the loop off address 0, where a write faults.
        boot("sub.l a0,a0; 1: add.l #0x20000,a0; move.l a0,(a0); cmp.l (a0),a0; beq.s 1b");
        run_frames(1);
        EXPECT_EQ(cpu.a(0), size);
    }
}

// Writes to the reset vectors and past the end of RAM fault, wherever the screen is; a blit wraps round RAM.
TEST_F(Io, NothingThatAProgramDoesChangesTheResetVectors) {
    settings.machine_type = MachineType::ste;
    // probe leaves the address after its instruction in a4, where the handler resumes once it has
    // counted the fault. Five writes are probed: three below address 8 and two past 0x400000.
    boot(R"(.macro probe instruction:vararg
            lea 9f,a4; \instruction; 9:
            .endm
            move.l #1f,BUS_ERROR_VECTOR; move.l sp,a6; moveq #-1,d0; bra.s 2f
         1: addq.b #1,RESULTS; move.l a6,sp; jmp (a4)
         2: probe move.l d0,0; probe move.l d0,4; probe move.b d0,7
            set_video_base 0x3f8000; move.w #14000,d1; 3: dbra d1,3b
            probe move.w d0,0x400010; probe move.b d0,0x407ff0; move.l d0,0x3ffff0
            lea BLITTER,a0; move.w #2,0x2e(a0); move.l #0x7ffff8,0x32(a0); move.l #0x000a0001,0x36(a0)
            moveq #-1,d0; move.l d0,0x28(a0); move.w d0,0x2c(a0)
            move.b #15,0x3b(a0); move.b #0x80,0x3c(a0); st RESULTS + 1)");
    const Bytes vectors = ram_bytes(0, 8);
    run_frames(3);
    EXPECT_EQ(ram_read_byte(results + 1), 0xFF) << "the program has run to its end";
    EXPECT_EQ(ram_read_byte(results), 5) << "faults";
    EXPECT_EQ(ram_bytes(0, 8), vectors);
    // The blit writes ten words of ones from 0x7ffff8, which wraps to 0x3ffff8. Four words reach
    // the end of RAM and six fall on bytes 0 to 11. The vectors in the first eight stay as they
    // were; 8 to 11 take the ones.
    EXPECT_EQ(ram_long(8), 0xFFFFFFFF);
    // 0x400010 and 0x407ff0 would land here and on 0x7ff0 if processor writes wrapped too.
    EXPECT_EQ(ram_long(0x10), 0U);
    EXPECT_EQ(ram_read_word(0x7FF0), 0U);
    EXPECT_EQ(ram_long(0x3FFFF0), 0xFFFFFFFF);
}

TEST_F(Io, ResetsKeepWhatTheyShould) {
    boot(
        "move.b #77,TCDR; move.b #0x50,TCDCR; st IMRA; move.b #1,RESOLUTION; st RESULTS; moveq #5,d3; reset");
    run_frames(1);
    EXPECT_EQ(cpu.d(3), 5U);
    EXPECT_THAT((Bytes{peek(0xFFFA23), peek(0xFFFA1D), peek(0xFFFA13), peek(0xFFFA07), peek(0xFFFA17),
                       peek(0xFF8260)}),
                ElementsAre(77, 0, 0, 0xFF, 0x08, 0));
    // RESULTS was set before the reset instruction: a warm reset keeps RAM, a cold one clears it.
    machine_reset(Reset::warm);
    EXPECT_EQ(ram_read_byte(results), 0xFF);
    machine_reset(Reset::cold);
    EXPECT_EQ(ram_read_byte(results), 0);
    EXPECT_EQ(cpu.pc, test_rom_base + 64);
}

TEST_F(Io, ATosIsMappedWhereItAsksOrNotAtAll) {
    boot();
    Bytes image = assemble("tos_header entry; entry: nop", 0xE00000);
    write_file("good.rom", image);
    ASSERT_TRUE(rom_load("good.rom"));
    EXPECT_EQ(cpu_read_word(test_rom_base), 0xFFFF);

    write_file("short.rom", ByteView(image).first(63));
    for (const auto& [name, base] :
         {std::pair{"odd.rom", 0xE00001U}, {"high.rom", 0xFFFFF0U}, {"wide.rom", 0xFFFFFFF0U}}) {
        // The nop at the entry, 0x4E71, becomes 0x0071 in the bad images, so the check at 0xE00040
        // would notice if one of them took the place of good.rom.
        image[64] = 0;
        store_host(&image[8], __builtin_bswap32(base));
        write_file(name, image);
    }
    for (const char* name : {"short.rom", "odd.rom", "high.rom", "wide.rom", "missing.rom"}) {
        EXPECT_FALSE(rom_load(name)) << name;
        // A refusal clears the flag, yet the last good image stays mapped and the reset vector
        // still points to its entry.
        EXPECT_FALSE(tos.loaded);
        EXPECT_EQ(cpu_read_word(0xE00040), 0x4E71);
        EXPECT_EQ(ram_long(4), 0xE00040U);
    }
}

// The sanitizers are the judge. The program writes wherever a table of random numbers tells it to.
TEST_F(Io, RandomWritesToEveryRegisterAreSurvived) {
    for (const MachineType model : {MachineType::stfm, MachineType::ste}) {
        reset_all_state();
        settings = {.show_profile = true, .show_sound_scope = true, .machine_type = model};
        // The vectors from 8 up to 0x400 lead to next, which resets the stack and sr, so a
        // faulting access just moves on to the next table entry. An address word such as 0x8240 is
        // sign-extended to 0xffff8240. The top bit of the data picks a byte or a word write.
        boot(R"(lea 8,a0; 1: move.l #next,(a0)+; cmp.w #0x400,a0; bne.s 1b
                lea 0x100000,a5
          next: lea 0x8000,sp; move.w #0x2000,sr
                move.w (a5)+,a0; move.w (a5)+,d0; bmi.s 2f
                move.b d0,(a0); tst.b (a0); bra.s next
             2: rol.w #3,d0; move.w d0,(a0); tst.w (a0); bra.s next)");
        std::mt19937 random(7);
        for (int frame = 0; frame < 300; ++frame) {
            for (u32 at = 0x100000; at < 0x104000; at += 4) {
                const u32 page =
                    std::array{0x80, 0x82, 0x82, 0x82, 0x86, 0x88, 0x89, 0x8A, 0xFA, 0xFC}[random() % 10];
                const u32 address = page << 8 | random() % (random() % 8 == 0 ? 0x100 : 0x68);
                const bool is_blit_count = address >= 0x8A36 && address < 0x8A3A;
                ram_write_word(at, is_blit_count ? 0x8A00 : address);
                ram_write_word(at + 2, random());
            }
            blitter_image.set_long_word(0x36, 0x0004'0004);  // random counts would take minutes per blit
            // The program only reads forward, so each frame takes it back to the start of the
            // refilled table.
            cpu.a(5) = 0x100000;
            if (!machine_run_frame()) machine_reset(Reset::warm);
        }
        EXPECT_GT(scheduler.frame_counter, 330 + 200);
    }
}

}  // namespace
}  // namespace mirvo
