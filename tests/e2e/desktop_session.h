// The real executable on a desktop of its own, and a user who looks at the screen before acting.
#pragma once

#include <csignal>

#include "app/lifecycle.h"
#include "app/settings_keys.h"
#include "app/snapshots.h"
#include "harness/machine_test.h"
#include "harness/process.h"
#include "support/failure.h"

namespace mirvo {

struct Area {
    int x, y, width, height;
};

struct DesktopSession : MachineTest {
    static constexpr const char* main_window = "Mirvo v1.50\n800x600";

    Process x_server{"Xvfb -displayfd 1 -screen 0 1280x900x24 -nolisten tcp -noreset >display 2>/dev/null"};
    std::optional<Process> window_manager, program;

    DesktopSession() {
        wait_until("X is up", [] { return exists("display") && text_in("display").ends_with('\n'); });
        setenv("DISPLAY", text(":%d", std::stoi(text_in("display"))).c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        window_manager.emplace("openbox --sm-disable --startup 'touch managed' >/dev/null 2>&1");
        wait_until("the window manager is up", [] { return exists("managed"); });
        write_file(default_tos_path, check_rom());
        configure("");
    }

    static bool exists(const Path& path) { return std::filesystem::exists(path); }

    static void configure(const std::string& more) {
        write_text(settings_file, "[Graphics]\nbAskFullscreen=0\n" + more);
    }

    void launch(const std::string& arguments = "") { program.emplace("'" BINARY_DIR "/mirvo' " + arguments); }

    void start(const std::string& arguments = "") {
        launch(arguments);
        wait_for_window(main_window);
        exists(default_snapshot_path) ? wait_for_machine() : wait_for_menu();
    }

    static void xdotool(const std::string& command) { run_command("xdotool " + command); }

    /// Its title and, on a second line, its size.
    static std::string active_window() {
        return run_command(
            "xdotool getactivewindow getwindowname getwindowgeometry 2>/dev/null |"
            "sed -n '1p;s/ *Geometry: //p'");
    }

    static void wait_for_window(const std::string& start) {
        wait_until(start + " is active", [&] { return active_window().starts_with(start); });
    }

    static void answer_box(const std::string& title, const std::string& keys) {
        wait_until("the box " + title + " is active", [&] {
            const std::string active = active_window();
            return active.starts_with(title) && !active.starts_with(main_window);
        });
        xdotool("key " + keys);
    }

    static void answer_and_return(const std::string& title, const std::string& keys) {
        answer_box(title, keys);
        wait_for_window(main_window);
        wait_for_menu();
    }

    /// A part of the active window, three bytes a pixel. A window that is being mapped or restacked cannot be
    /// read for a moment, so a failed capture is tried again.
    static std::string look_at(const Area& area) {
        const std::string command = text(
            "eval $(xdotool getactivewindow getwindowgeometry --shell) && import -silent "
            "-window $WINDOW -crop %dx%d+%d+%d -depth 8 rgb:- 2>/dev/null",
            area.width, area.height, area.x, area.y);
        std::string rgb;
        wait_until("the window can be read", [&] {
            try {
                rgb = run_command(command);
                return rgb.size() == 3u * area.width * area.height;
            } catch (const Failure&) {
                return false;
            }
        });
        return rgb;
    }

    static void wait_for_orange_at(int x, int y) {
        wait_until("the ST shows its orange", [&] {
            const std::string rgb = look_at({x, y, 1, 1});
            return u8(rgb[0]) > 200 && u8(rgb[1]) > 40 && u8(rgb[1]) < 100 && u8(rgb[2]) < 20;
        });
    }

    /// The check ROM's first colour bar.
    static void wait_for_machine() { wait_for_orange_at(20, 94); }

    /// The red line under its logo.
    static void wait_for_menu(int x = 19, int y = 45) {
        wait_until("the menu is shown", [&] { return look_at({x, y, 1, 1}) == "\xFF\x32\x3F"; });
    }

    static void act_until_it_shows(const std::string& command, const Area& area) {
        const std::string before = look_at(area);
        xdotool(command);
        wait_until(command + " shows", [&] { return look_at(area) != before; });
    }

    /// Ends the program, and puts the machine that it leaves behind into this process to be looked at. Even
    /// when that fails there is a machine, so the caller's checks fail instead of crashing.
    void end_and_inspect() {
        program->send(SIGTERM);
        const int exit_code = program->wait();
        boot();
        ASSERT_EQ(exit_code, 0);
        ASSERT_TRUE(snapshot_load(default_snapshot_path));
    }
};

}  // namespace mirvo
