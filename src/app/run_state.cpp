/*
 * Drives the program one pass at a time. Each pass handles the window's messages, does the entry
 * work of a new state once, and then runs a frame, debugs up to a frame or waits for a key.
 * set_run_state switches sound and input at once but leaves the screen and the page to the next
 * pass. Crashes and the F11 and F12 keys are handled between frames, or between instructions under
 * the debugger.
 */
#include "app/run_state.h"

#include <utility>

#include "app/crash_log.h"
#include "debugger/stepping.h"
#include "input/host_input.h"
#include "machine/machine.h"
#include "machine/scheduler.h"
#include "screenshot/capture.h"
#include "sound/output.h"
#include "video/presentation.h"
#include "video/profile.h"

namespace mirvo {
namespace {

using namespace std::chrono_literals;

// The states in which sound and input belong to the machine. Waiting for F11 under the debugger is
// not among them, so that wait gives both up until the key is released.
bool owns_devices(RunState state) {
    return state == RunState::running || state == RunState::reset_key_held ||
           state == RunState::debug_running;
}

// For a pass in which the machine neither looks at the keyboard nor waits for real time.
void idle_and_poll_keyboard() {
    host.clock->sleep(10ms);
    input_poll_keyboard();
}

// Moves on to a state that waits for the key to come up. Without it, holding F11 would reset the
// machine again on every frame.
void reset_by_key(RunState until_released) {
    const bool shifted = host_key_down(host_key::left_shift) || host_key_down(host_key::right_shift);
    machine_reset(shifted ? Reset::cold : Reset::warm);
    video_clear_screen();
    set_run_state(until_released);
}

void wait_for_reset_key(RunState then) {
    idle_and_poll_keyboard();
    if (!host_key_down(host_key::f11)) set_run_state(then);
}

// A ROM that crashes at once never gets as far as a keyboard poll, and F12 must still work.
void restart_after_crash() {
    machine_reset(Reset::cold);
    idle_and_poll_keyboard();
}

void run_frame() {
    // F11 is looked at first, so it wins if both keys are down.
    if (host_key_down(host_key::f11)) {
        reset_by_key(RunState::reset_key_held);
    } else if (host_key_down(host_key::f12)) {
        // Taken before the state changes, since entering the menu clears the screen.
        shot_capture_screen();
        set_run_state(RunState::menu);
    } else if (!machine_run_frame()) {
        // Must come before the restart, whose reset replaces the registers to be logged.
        write_crash_log("crashLog.txt");
        restart_after_crash();
    }
}

void run_debugger_frame() {
    // Ends when the frame counter moves on, so that control returns to the main loop and window
    // messages are handled even if no breakpoint is ever met.
    for (const i32 frame = scheduler.frame_counter; scheduler.frame_counter == frame;) {
        const StepResult result = debugger_run_instruction();
        if (result == StepResult::frame_ended) return;
        if (result == StepResult::crashed) {
            restart_after_crash();
            // The restart has just polled the keyboard, so F12 gets the user out of a ROM that
            // crashes over and over.
            if (host_key_down(host_key::f12)) set_run_state(RunState::menu);
            return;
        }
        if (result == StepResult::event_break || host_key_down(host_key::f12) ||
            debugger_at_run_to_address()) {
            return set_run_state(RunState::menu);
        }
        if (host_key_down(host_key::f11)) return reset_by_key(RunState::debug_reset_key_held);
        if (debugger_target_reached()) return set_run_state(RunState::menu);
    }
}

void enter_state() {
    if (app.run_state == RunState::menu || app.run_state == RunState::running) video_clear_screen();
    if (app.run_state == RunState::menu) host.window->show_page(app.selected_page);
}

}  // namespace

void set_run_state(RunState state) {
    // Setting the current state again must not restart the sound or repeat the entry work.
    if (state == app.run_state) return;
    // Tests the new state alone, so going from one running state to another also restarts the
    // sound and the frame timer.
    if (owns_devices(state)) {
        dsound_restart();
        input_acquire();
        profile_begin(profile_timers.total);  // the time in the menu is no frame's
    } else if (owns_devices(app.run_state)) {
        dsound_stop();
        input_unacquire();
    }
    app.run_state = state;
    // Makes the next main_loop_pass call enter_state for the new state.
    app.state_entered = false;
}

bool main_loop_pass() {
    // The flag is true only when the menu has already been entered, so the first pass after a
    // change to the menu still goes on to show its page.
    if (host.window->pump_messages(app.run_state == RunState::menu && app.state_entered)) return false;
    // Marked as entered before enter_state runs, so the entry work is done once per change of
    // state.
    if (!std::exchange(app.state_entered, true)) enter_state();

    switch (app.run_state) {
    case RunState::running: run_frame(); break;
    case RunState::debug_running: run_debugger_frame(); break;
    case RunState::reset_key_held: wait_for_reset_key(RunState::running); break;
    case RunState::debug_reset_key_held: wait_for_reset_key(RunState::debug_running); break;
    case RunState::menu:
    case RunState::none: break;
    }
    return true;
}

}  // namespace mirvo
