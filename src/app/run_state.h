// The main loop, and what it is doing: showing the menu, running frames, or running under the debugger.
#pragma once

#include "host/host.h"

namespace mirvo {

enum class RunState {
    none = -1,
    menu = 0,
    running = 3,
    reset_key_held = 4,  ///< back to `running` when F11 is released
    debug_reset_key_held = 5,
    debug_running = 6,
};

struct AppState {
    bool debug_enabled = false;
    RunState run_state = RunState::none;
    bool state_entered = false;  ///< the loop has done this state's entry work
    PageId selected_page = PageId::disks;
};

inline AppState app;

/// Also starts or stops the sound, and takes or frees the mouse and keyboard.
void set_run_state(RunState state);

/// One pass: the window's events, then at most a frame's work. False once the program is to end.
bool main_loop_pass();

}  // namespace mirvo
