/*
 * Carries out the menu's and the debugger's commands. Those that run the machine check for a TOS,
 * hide the page and change the run state; the main loop then does the running on its next pass. A
 * debugger run first stores its stop conditions in break_conditions, where the stepping code finds
 * them.
 */
#include "app/menu.h"

#include "app/run_state.h"
#include "board/settings.h"
#include "cpu/core/cpu.h"
#include "debugger/disassembler.h"
#include "debugger/stepping.h"
#include "debugger/views.h"
#include "machine/machine.h"
#include "machine/rom.h"
#include "video/presentation.h"

namespace mirvo {
namespace {

bool may_run() {
    if (!tos.loaded) {
        host.boxes->show("Can't run...",
                         "Unable to run, no TOS ROM selected!\nPlease select a TOS ROM in the options.",
                         Icon::warning);
    }
    return tos.loaded;
}

void leave_menu(RunState state) {
    host.window->show_page(PageId::none);
    set_run_state(state);
}

void debug_run(std::optional<u32> run_to_address) {
    if (!may_run()) return;
    video_clear_screen();
    // Written on each run, so that an empty value clears the address left by an earlier step over.
    break_conditions.run_to_address = run_to_address;
    leave_menu(RunState::debug_running);
}

}  // namespace

void menu_select_page(PageId page) {
    app.selected_page = page;
    host.window->show_page(page);
}

void menu_quit() {
    if (!settings.confirm_quit ||
        host.boxes->ask("Quit...", "Do you really want to quit Mirvo?", Icon::question)) {
        host.window->request_quit();
    }
}

void menu_debug_skip() {
    debugger_skip();
    anchor_on_pc();
}

void menu_run() {
    if (may_run()) leave_menu(RunState::running);
}

void menu_reset_and_run() {
    machine_reset(Reset::cold);
    menu_run();
}

void menu_debug_run() { debug_run({}); }

// For a subroutine call, the next address is where the call returns, so the whole subroutine runs
// before the stop.
void menu_debug_step_over() { debug_run(disasm_line_at(cpu.pc).next_address); }

void menu_debug_run_nops(i32 count) {
    constexpr u32 cycles_per_nop = 4;
    // A count of 128 gives a target of 512 cycles.
    break_conditions.cycle_target = i32(count * cycles_per_nop);
    menu_debug_run();
}

void menu_debug_step() {
    if (!may_run()) return;
    debugger_step();
    anchor_on_pc();
}

}  // namespace mirvo
