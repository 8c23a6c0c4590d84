// What the tab bar's buttons and the debugger's run keys do.
#pragma once

#include "host/host.h"

namespace mirvo {

void menu_select_page(PageId page);
void menu_quit();
void menu_debug_skip();

// None of these does anything but explain itself while no TOS is loaded.

void menu_run();
void menu_reset_and_run();

void menu_debug_run();
/// Runs until the instruction after the current one.
void menu_debug_step_over();
/// Runs until the odometer shows the time of this many NOPs.
void menu_debug_run_nops(i32 count);
void menu_debug_step();

}  // namespace mirvo
