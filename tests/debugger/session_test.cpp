/*
 * Drives the debugger's menu commands and its disassembly, memory and register views against a
 * small 68000 program, and checks the processor, RAM and view text after each command. The fixture
 * boots the program, runs it to 0x2000 and lines the disassembly up there, so a test begins with
 * the loop's first instruction still to run. Single steps act at once, while commands that let the
 * machine go are passed to run, which turns the main loop until the debugger has stopped it. The
 * breakpoints, the conditions and the views are shared globals that the tests change directly.
 */
#include "app/menu.h"
#include "app/run_state.h"
#include "cpu/core/breakpoints.h"
#include "debugger/stepping.h"
#include "debugger/views.h"
#include "harness/machine_test.h"
#include "machine/scheduler.h"

namespace mirvo {
namespace {

// The loop keeps its traces in separate registers: d2 counts its passes, d3 its subroutine calls
// and d7 the vertical blanks, whose handler the boot code installs. The addresses beside the
// source are the ones the tests expect, so a change to an instruction's length moves them.
struct Session : MachineTest {
    Session() {
        boot("move.l #1f,VBL_VECTOR; move.w #0x2300,sr; jmp 0x2000; 1: addq.l #1,d7; rte");
        store_st_bytes(host_ram() + 0x2000, assemble(R"(
            1:  moveq   #1,d0               | 2000
                move.l  #0x12345678,d1      | 2002
                bsr.s   2f                  | 2008
                btst    d0,#0x12            | 200A
                addq.l  #1,d2               | 200E
                bra.s   1b                  | 2010
            2:  addq.l  #1,d3               | 2012
                rts)",
                                                     0x2000));
        // This breakpoint only brings the PC to 0x2000. The list is emptied afterwards, or the
        // loop would stop there again on each pass.
        breakpoint_list.toggle(0x2000);
        run(menu_debug_run);
        breakpoint_list = {};
        anchor_on_pc();
    }

    /// Until the debugger stops by itself, or for five frames. Tells which.
    bool run(const std::function<void()>& start) {
        start();
        EXPECT_EQ(window.page, PageId::none);
        for (int pass = 0; pass < 5 && app.run_state != RunState::menu; ++pass) {
            window.script = {[] {}};
            main_loop_pass();
        }
        return app.run_state == RunState::menu;
    }

    static void type(std::initializer_list<u8> digits) { std::ranges::for_each(digits, enter_hex_digit); }
};

TEST_F(Session, StepsStepsOverAndSkips) {
    ASSERT_EQ(cpu.pc, 0x2000U);
    menu_debug_step();
    EXPECT_EQ(cpu.d(0), 1U);
    // The skip passes over the six bytes of the move at 0x2002 without running them, so d1 is
    // still 0 at 0x2008.
    menu_debug_skip();
    EXPECT_EQ(cpu.pc, 0x2008U);
    EXPECT_EQ(cpu.d(1), 0U);
    // The BSR is run together with its subroutine: d3 has gone up and the PC is at the instruction
    // after the call.
    EXPECT_TRUE(run(menu_debug_step_over));
    EXPECT_EQ(cpu.pc, 0x200AU);
    EXPECT_EQ(cpu.d(3), 1U);
    EXPECT_TRUE(run(menu_debug_step_over));
    EXPECT_EQ(cpu.pc, 0x200EU);
}

TEST_F(Session, AClickOnAnAddressSetsABreakpointAndAnotherRemovesIt) {
    // Row 4 is 0x200E, after 0x2000, 0x2002, 0x2008 and 0x200A. The first click falls just right
    // of the address and must do nothing.
    click_disassembly({address_columns, 4});
    EXPECT_THAT(breakpoint_list.addresses, IsEmpty());
    click_disassembly({0, 4});
    EXPECT_TRUE(disassembly_view()[4].breakpoint);
    // The stop comes before the ADDQ at 0x200E, so d2 is 0 the first time. The second run starts
    // on the breakpoint itself and must still go once round the loop, which makes it 1.
    for (const u32 passes : {0, 1}) {
        EXPECT_TRUE(run(menu_debug_run));
        EXPECT_EQ(cpu.pc, 0x200EU);
        EXPECT_EQ(cpu.d(2), passes);
    }
    click_disassembly({0, 4});
    EXPECT_FALSE(run(menu_debug_run));
    // The run before this ended by its limit of five passes with the machine still going, so an
    // empty start is enough for the key to stop it.
    input.keys[host_key::f12] = true;
    EXPECT_TRUE(run([] {}));
}

TEST_F(Session, TheBreakpointListHolds256) {
    // These are 300 addresses, of which the 256th is 255 * 2 = 510. The top byte is set here and
    // absent from the lookups, so only the low 24 bits may count.
    for (u32 address = 0; address < 600; address += 2) breakpoint_list.toggle(0xFF000000 | address);
    EXPECT_TRUE(breakpoint_list.contains(510));
    EXPECT_FALSE(breakpoint_list.contains(512));
}

TEST_F(Session, BreaksOnTheChosenInterruptBeforeItsHandlerRuns) {
    // The program starts no timer, so this condition lets all five frames pass.
    break_conditions.break_on_event[int(EventSource::timer_a)] = true;
    EXPECT_FALSE(run(menu_debug_run));
    const u32 blanks = cpu.d(7);
    break_conditions.break_on_event[int(EventSource::vbl)] = true;
    EXPECT_TRUE(run(menu_debug_run));
    // 0x70 is the vertical blank's vector. The PC is at the handler while its ADDQ to d7 has not
    // run.
    EXPECT_EQ(cpu.pc, ram_long(0x70));
    EXPECT_EQ(cpu.d(7), blanks);
}

TEST_F(Session, AStepIntoAnInterruptRunsNoInstruction) {
    for (int step = 0; step < 100'000 && cpu.pc != ram_long(0x70); ++step) {
        const u32 before = cpu.pc;
        menu_debug_step();
        if (cpu.pc == ram_long(0x70)) {
            // The exception frame holds the SR word and then the return address, hence the 2. That
            // address equals the PC from before the step, so nothing ran in between.
            EXPECT_EQ(ram_long(cpu.a(7) + 2), before) << "where the interrupt came";
        }
    }
    EXPECT_EQ(cpu.pc, ram_long(0x70));
}

TEST_F(Session, RunsToANopCountOnce) {
    EXPECT_TRUE(run([] { menu_debug_run_nops(1000); }));
    // A NOP takes 4 cycles, so 1000 of them make 4000. The 24 above that leave room for an
    // instruction under way to finish.
    EXPECT_THAT(cpu.odometer, testing::AllOf(testing::Ge(4000), testing::Lt(4024)));
    EXPECT_FALSE(run(menu_debug_run));
}

TEST_F(Session, ScrollsByWholeInstructions) {
    show_disassembly_at(0x200E);
    for (const u32 start : {0x200A, 0x2008}) {
        view_key(ViewKey::up);
        EXPECT_EQ(debugger_views.disasm_view_start, start);
    }
    view_key(ViewKey::down);
    EXPECT_EQ(disassembly_view()[0].text, "00200A  btst    d0,#$12");
    view_key(ViewKey::page_down);
    view_key(ViewKey::home);
    EXPECT_TRUE(disassembly_view()[0].at_pc);
    view_key(ViewKey::up);
    view_key(ViewKey::home);
    EXPECT_TRUE(disassembly_view()[1].at_pc) << "the view stays while it shows the PC";

    // Every chain of instructions from up to 40 bytes back runs past 0x3028.
    Bytes code;
    // 0x23FC begins an instruction of five words, so four of them from 0x3000 would end exactly at
    // 0x3028. The 0 in word 15 begins one of two words, which sends that chain on to words 17 and
    // 22 instead.
    for (int word = 0; word < 20; ++word) put_be16(code, word == 15 ? 0x0000 : 0x23FC);
    store_st_bytes(host_ram() + 0x3000, code);
    show_disassembly_at(0x3028);
    view_key(ViewKey::up);
    // With no chain to follow, the view goes back by a single word.
    EXPECT_EQ(debugger_views.disasm_view_start, 0x3026U);
}

TEST_F(Session, AnEditOfTheNextInstructionIsWhatTheNextStepRuns) {
    menu_debug_step();
    show_memory_at(cpu.pc);
    type({1, 1});
    EXPECT_EQ(ram_read_word(0x2002), 0x223C) << "the disassembly has the keys";
    toggle_view_focus();
    // 0x7A42 is moveq #$42,d5. It replaces the opcode of the move to d1, which therefore stays 0.
    type({7, 0xA, 4, 2});
    menu_debug_step();
    EXPECT_EQ(cpu.d(5), 0x42U);
    EXPECT_EQ(cpu.d(1), 0U);
}

TEST_F(Session, TheMemoryViewFollowsItsCursor) {
    // A byte takes three columns, so this is the third byte of the last row, at 0x7A.
    EXPECT_EQ(click_memory({address_columns + 3 * 2, 15}), Changed::everything) << "a title shows the focus";
    type({4});
    EXPECT_EQ(memory_caret().column, address_columns + 7);
    EXPECT_EQ(view_key(ViewKey::left), Changed::caret) << "nothing need be read again";
    type({5, 0xA, 8, 0});
    // The caret is on the last row already, so the view scrolls by 8 bytes and 0x78 moves up to
    // row 14. A page up then takes the top from 0x08 back by 0x80, which wraps to 0xFFFF88.
    EXPECT_EQ(view_key(ViewKey::down), Changed::memory);
    EXPECT_EQ(memory_caret().row, 15);
    EXPECT_EQ(memory_view()[14].text, "000078  00 00 5A 80 00 00 00 00  ..Z.....");
    view_key(ViewKey::page_up);
    EXPECT_EQ(memory_view()[0].text.substr(0, 6), "FFFF88");
}

TEST_F(Session, TheRegistersShowWhatTheAddressRegistersPointAt) {
    cpu.d(1) = 0xCAFE;
    cpu.a(1) = 0x2001;
    cpu.a(2) = 0xFF8A00;
    cpu.sr = 0x2314;
    const std::vector<ViewRow> rows = register_view();
    // A1 is odd, so the dump begins with the single byte at 0x2001 and goes on in words.
    EXPECT_EQ(rows[1].text, "D1 0000CAFE  A1 00002001  01 223C 1234 5678 6108");
    EXPECT_THAT(rows[9].text, testing::StartsWith("   TSXNZVC   PC 00002000"));
    // The flag letters start at column 3, T in the lowest bit after the shift. SR 0x2314 has S, X
    // and Z set, so T, N, V and C are dimmed: bits 0, 3, 5 and 6.
    EXPECT_EQ(rows[9].dimmed_columns >> 3, 0b1101001U);
    menu_debug_step();
    EXPECT_EQ(cpu.pc, 0x2002U) << "looking at a blitter that is not there must not fault the program";
}

}  // namespace
}  // namespace mirvo
