// Region lists, the prefetch, and how a slice can fail.
#include "cpu/core/memory.h"
#include "cpu/core/breakpoints.h"
#include "cpu/core/chunk.h"
#include "cpu/cpu_test.h"

namespace mirvo {
namespace {

using Memory = CpuTest;
using Fetch = CpuTest;
using Chunk = CpuTest;

// RAM ends at 0xFFFF here and the chip begins at 0x20000, so the longs at 0xFFFE and 0x1FFFE
// straddle an edge and their words are looked up apart. The first store keeps 0x1122 and loses
// 0x3344; reading it back fills the missing low word with ones, which gives 0x1122FFFF.
TEST_F(Memory, ALongAtTheEdgeOfARegionIsSplit) {
    load("move.l #0x11223344,0xfffe; move.l 0xfffe,d0; move.l d0,0x1fffe; move.l 0x30000,d1");
    step(4);
    EXPECT_EQ(cpu.d(0), 0x1122FFFFU);
    EXPECT_EQ(cpu.d(1), 0xFFFFFFFFU);
    EXPECT_EQ(accesses, "w60") << "only the low word found a region";
    EXPECT_EQ(cpu.a(7), stack) << "and nothing faulted";
}

TEST_F(Memory, AWriteReachesEveryRegionButTheDebuggersOnlyTheFirst) {
    writes[2] = {0x3000, 0x3FFF, writes[1].handler};
    // Only the low 24 bits reach the bus, so 0xFF003000 means 0x3000, where RAM and the added
    // region both take the word.
    load("move.w #0x1234,0xff003000");
    step();
    EXPECT_EQ(word_at(0x3000), 0x1234);
    EXPECT_EQ(accesses, "w16");
    // The odd address is the low byte of the word, so 0x1234 becomes 0x1256. The log must not
    // grow, because the region with the handler comes after RAM.
    EXPECT_TRUE(cpu_write_byte(0x3001, 0x56));
    EXPECT_EQ(cpu_read_word(0x3000), 0x1256);
    EXPECT_EQ(accesses, "w16");
}

TEST_F(Memory, EachRegisterOfABlockMoveMeetsTheRegionsOfItsOwnAddress) {
    // A later write region and an earlier read region cover the third register only.
    writes[2] = {0x3008, 0x300B, writes[1].handler};
    // A read is answered by the first region that matches, so the handler's range must stand
    // before RAM to be seen. The right side is built from the old entries before they are
    // replaced.
    reads = {{{0x3008, 0x300B, reads[1].handler}, reads[0]}};
    load("movem.l d0-d3,(a0); movem.l (a0),d4-d7; movem.w 0xfffe,d0-d1");
    for (unsigned n = 0; n < 4; ++n) cpu.d(n) = 0x11111111 * (n + 1);
    cpu.a(0) = 0x3000;
    step(3);
    // Each long register takes 8 cycles, so the third one is written at 16 and 20. The first move
    // costs 8 + 4 * 8 = 40, which puts the third read at 40 + 16 = 56.
    EXPECT_EQ(accesses, "w16 w20 r56 r60");
    EXPECT_EQ(long_at(0x3008), 0x33333333U);
    EXPECT_EQ(cpu.d(5), 0x22222222U);
    // The handler answers 0x01 for each byte and hides what RAM holds there, although RAM did
    // receive 0x33333333.
    EXPECT_EQ(cpu.d(6), 0x01010101U);
    EXPECT_EQ(cpu.d(7), 0x44444444U);
    EXPECT_EQ(cpu.d(1), 0xFFFFFFFFU) << "a word past the end of RAM reads as all ones";
    EXPECT_EQ(cpu.a(7), stack);
}

TEST_F(Memory, ABlockMoveReachesEveryRegionThatHoldsItAndGoesOnAfterABusError) {
    writes[2] = {0x3000, 0x30FF, writes[1].handler};
    load("movem.l d0-d1,(a0); movem.l d0-d1,(a1)");
    cpu.d(0) = 0x11112222;
    cpu.d(1) = 0x33334444;
    cpu.a(0) = 0x3000;
    cpu.a(1) = bad_chip;
    step();
    // Two registers of two words each are logged although RAM takes them too, so the extra region
    // gets the whole block.
    EXPECT_EQ(accesses, "w0 w4 w8 w12");
    EXPECT_EQ(long_at(0x3000), 0x11112222U);
    EXPECT_EQ(long_at(0x3004), 0x33334444U);

    accesses.clear();
    step();
    // The first move cost 24 cycles. The first register's words go out at 24 and 28, then stacking
    // the bus error takes 56, so the second register starts at 24 + 8 + 56 = 88.
    EXPECT_EQ(accesses, "w24 w28 w88 w92") << "the second register is written after the first one's fault";
    // Each register's fault stacks its own 14-byte frame.
    EXPECT_EQ(cpu.a(7), stack - 2 * 14);
}

TEST_F(Memory, ABlockMoveLooksItsRegionsUpAgainOnceABusErrorHasSwitchedTheLists) {
    // Only the user's list has the chip, which refuses the first register.
    const std::array<WriteRegion, 2> user_writes{writes[1]};
    const std::array<WriteRegion, 2> supervisor_writes{writes[0]};
    cpu.user_maps.write_word_map = user_writes.data();
    cpu.super_maps.write_word_map = supervisor_writes.data();
    // Clearing SR enters user mode, so the block move starts on the user's list; the exception for
    // its first register then brings the supervisor's list in.
    load("move.w #0,sr; movem.l d0-d1,(a0)");
    cpu.a(0) = bad_chip;
    step(2);
    EXPECT_EQ(accesses, "w16 w20") << "the second register found no region at all";
    // Two frames are stacked although only the first register reached a handler.
    EXPECT_EQ(cpu.a(7), stack - 2 * 14);
}

TEST_F(Memory, TheDebuggersAccessesLeaveNoTrace) {
    const u32 end = load("move.w #0x2000,sr; tst.w 0x20000");
    EXPECT_EQ(cpu_read_word(unmapped), 0xFFFF);
    EXPECT_FALSE(cpu_write_byte(unmapped, 0));
    // Wait states, then a request that would set the rest of an instruction's budget aside.
    on_access = [] {
        // The request is withdrawn at once, so that only its side effects on the running slice
        // could still show in the steps below.
        cpu_interrupt(1, autovector);
        cpu.interrupts[0] = 0;
    };
    for (const u32 address : {slow_chip, bad_chip}) {
        EXPECT_EQ(cpu_read_word(address), 0x0101);
        EXPECT_TRUE(cpu_write_byte(address, 0));
    }
    // The program's own tst.w reads the chip, so the hook has to go before the program runs.
    on_access = {};
    step(2);
    EXPECT_EQ(cpu.pc, end);
    // The move to SR and the tst.w cost 16 cycles each; a wait state left over from the debugger
    // would add to the 32.
    EXPECT_EQ(cpu.odometer, 32);
}

TEST_F(Fetch, AOneWordInstructionCannotChangeTheNext) {
    const std::pair<const char*, u32> cases[] = {
        {"move.w d0,(a0); 1: moveq #1,d1", 1},
        {"move.w #0x7202,(a0); 1: moveq #1,d1", 2},
        {"move.w d0,(a0); nop; 1: moveq #1,d1", 2},
        {"move.w d2,(a0); .word 0x6000; 1: .word 2; moveq #1,d1", 1},
    };
    // 0x7202 is moveq #2,d1, so D1 tells which opcode ran. A one-word store comes too late to
    // change the opcode behind it, while a longer store or a nop in between lets the new one be
    // seen. In the last case the old displacement 2 leads to the moveq; the stored 4 would jump
    // over it.
    for (const auto& [source, d1] : cases) {
        SCOPED_TRACE(source);
        const u32 end = load(std::string("lea 1f(pc),a0; move.w #0x7202,d0; moveq #4,d2;") + source);
        while (cpu.pc < end) step();
        EXPECT_EQ(cpu.d(1), d1);
    }
}

TEST_F(Fetch, AResetALoadAndTheDebuggerDropThePrefetchedOpcode) {
    const std::function<void()> events[] = {
        [&] {
            // The long at address 4 is the PC that a reset loads. Pointing it at the second
            // instruction lets the program resume where it stood, and it is put back for the next
            // load.
            store_st_long(&memory[4], origin + 2);
            cpu_reset();
            store_st_long(&memory[4], origin);
        },
        [] {
            Bytes chunk;
            save_chunk_cpu(chunk);
            ByteReader reader(chunk);
            load_chunk_cpu(reader)();
        },
        [] { cpu_write_byte(0x3000, 0); },
    };
    for (const auto& event : events) {
        load("nop; moveq #1,d1");
        step();
        // This goes straight into the array, behind the processor's back, so the opcode fetched
        // during the nop would still be moveq #1 if the event did not drop it.
        store_host(&memory[origin + 2], u16(0x7202));
        event();
        step();
        EXPECT_EQ(cpu.d(1), 2U);
    }
}

TEST_F(Fetch, AJumpKeepsThePcsTopByteAndFailsOutsideEveryRegion) {
    load("jmp 0xab001006; lea 0(pc),a0; jmp 0x30000");
    // The jump to unmapped memory still ends its slice normally; the failure is reported by the
    // next slice, which adds no cycles.
    EXPECT_EQ(cpu_exec(1000), exec_normal);
    EXPECT_EQ(cpu.a(0), 0xAB001008U);
    EXPECT_EQ(cpu.odometer, 12 + 8 + 12);
    EXPECT_EQ(cpu_exec(1000), exec_fetch_failure);
    EXPECT_EQ(cpu.pc, unmapped);
    EXPECT_EQ(cpu.odometer, 32);
}

TEST_F(Fetch, RunningOrBranchingOutOfMemoryFails) {
    // The target lies below address 0 and wraps to the top of the 24-bit space, where no region
    // answers.
    load("bra.w .-0x2000");
    EXPECT_EQ(cpu_exec(1000), exec_fetch_failure);
    load("jmp 0xfffe");
    // A nop in the last word of RAM runs, and the fetch after it is the one that fails.
    store_host(&memory[0xFFFE], u16(0x4E71));
    EXPECT_EQ(cpu_exec(1000), exec_fetch_failure);
    EXPECT_EQ(cpu.pc, ram_end);
}

TEST_F(Fetch, ResetWithoutAHookOrOntoAnOddPcIsACrash) {
    load("reset");
    cpu.pc |= 0xAB000000;
    // The result is the address of the reset instruction without the top byte. PC stays on it, so
    // a second slice gives the same answer.
    EXPECT_EQ(cpu_exec(100), origin);
    EXPECT_EQ(cpu_exec(100), origin);
    EXPECT_EQ(cpu.pc, 0xAB000000 | origin);
    EXPECT_EQ(cpu.odometer, 0);
    cpu.reset_hook = [](i32) { cpu_add_wait_states(8); };
    step();
    // RESET itself costs 132 cycles, and the hook's 8 wait states are added.
    EXPECT_EQ(cpu.odometer, 140);

    store_st_long(&memory[4], origin + 1);
    EXPECT_EQ(cpu_reset(), -1);
    EXPECT_EQ(cpu_exec(100), exec_halted_at_odd_pc);
}

TEST_F(Fetch, AResetClearsTheRegistersAndDropsPendingLevelsOrHalts) {
    load("nop");
    cpu.d(0) = 5;
    cpu.sr = 0x0010;
    cpu.odometer = 77;
    cpu_interrupt(4, 99);
    EXPECT_EQ(cpu_reset(), 0);
    EXPECT_EQ(cpu.d(0), 0U);
    EXPECT_EQ(cpu.sr, 0x2700);
    EXPECT_EQ(cpu.a(7), stack);
    EXPECT_EQ(cpu.pc, origin);
    EXPECT_EQ(cpu.interrupts[0], 0);
    // Only the set of pending levels in entry 0 is cleared; the vector stored for level 4 stays.
    EXPECT_EQ(cpu.interrupts[4], 99);
    EXPECT_EQ(cpu.odometer, 77);

    cpu.d(0) = 5;
    const RegionLists lists = std::exchange(cpu.super_maps, {});
    EXPECT_EQ(cpu_reset(), 1) << "no lists yet";
    EXPECT_EQ(cpu.d(0), 5U);

    cpu.super_maps = lists;
    // Raising the lower bound takes the vectors at 0 to 7 out of reach. Unlike the case without
    // lists, the registers are cleared first, and the odd PC 1 is what halts the processor.
    fetch[0].low = 0x100;
    EXPECT_EQ(cpu_reset(), 1) << "nothing to fetch the vectors from";
    EXPECT_EQ(cpu.d(0), 0U);
    EXPECT_EQ(cpu.pc, 1U);
    EXPECT_TRUE(cpu.halted());
    EXPECT_EQ(cpu_exec(100), exec_halted_at_odd_pc);
    EXPECT_EQ(cpu.odometer, 77);
}

// The sanitizers are the judge here, which is why the memory is exactly as large as the processor is told.
TEST_F(Fetch, RandomBytesNeverHarmTheHost) {
    cpu.reset_hook = [](i32) {};
    i64 cycles = 0;
    for (u32 seed = 0; seed < 300; ++seed) {
        memory = random_bytes(ram_end + fetch_margin, seed);
        map(ram_end);
        for (u32 vector = 0; vector < 256; ++vector) {
            // Writing the first word as a long clears the high half, so each vector is an even
            // address below 0x10000 and handlers run in RAM.
            store_st_long(&memory[4 * vector], word_at(4 * vector) & ~1);
        }
        cpu_reset();
        for (int slice = 0; slice < 200; ++slice) {
            cpu.odometer = 0;
            accesses.clear();
            if (cpu_exec(200) != exec_normal) cpu_reset();
            cpu_interrupt(1 + slice % 7, slice);
            ASSERT_GE(cpu.odometer, 0);
            cycles += cpu.odometer;
        }
    }
    // 300 seeds of 200 slices with 200 cycles each make 12 million, so the bound shows that the
    // random programs really ran.
    EXPECT_GT(cycles, 5'000'000);
}

// Saved in supervisor mode, halted by STOP with level 2 waiting under mask 7; loaded into user mode.
TEST_F(Chunk, ALoadRestoresTheModeAndTheHaltAndReadsLaterVersions) {
    const std::array<ReadRegion, 1> no_user_reads;
    load("nop");
    // Bit 0 of the first entry is the STOP, bit 2 is the waiting level, and the entry at index 2
    // holds that level's vector.
    cpu.interrupts = {1 | 1 << 2, 0, 26};
    breakpoint_list.addresses = {0x1234, 0xFC0030};
    Bytes chunk;
    save_chunk_cpu(chunk);
    EXPECT_EQ(chunk.size(), 120U + 2 * 4);
    chunk[0] = 3;

    cpu.user_maps.read_word_map = no_user_reads.data();
    cpu.sr = 0;
    cpu.select_maps();
    cpu.a(7) = 0x7000;
    cpu.interrupts = {};
    breakpoint_list = {};
    cpu.reset_hook = nullptr;
    ByteReader reader(chunk);
    const ChunkCommit commit = load_chunk_cpu(reader);
    EXPECT_TRUE(reader.at_end());
    // Reading the chunk and applying it are separate steps. A hook set in between must survive the
    // commit, so the commit cannot put back a whole copy of the processor.
    cpu.reset_hook = [](i32) {};
    commit();
    EXPECT_NE(cpu.reset_hook, nullptr) << "the chunk holds no more than the registers";
    EXPECT_EQ(cpu.sr, 0x2700);
    EXPECT_EQ(cpu.a(7), stack);
    EXPECT_EQ(cpu.maps.read_word_map, cpu.super_maps.read_word_map);
    EXPECT_EQ(breakpoint_list.addresses, (std::vector<u32>{0x1234, 0xFC0030}));

    // Level 2 cannot pass mask 7, so the STOP lasts and the slice is used up without touching the
    // pending bits.
    EXPECT_EQ(cpu_exec(100), exec_normal);
    EXPECT_EQ(cpu.odometer, 100);
    EXPECT_EQ(cpu.interrupts[0], 1 | 1 << 2);
    breakpoint_list = {};
}

}  // namespace
}  // namespace mirvo
