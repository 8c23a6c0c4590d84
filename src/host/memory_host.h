// A host that exists only in memory, for tests and the benchmark. Its time passes only by sleeping.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <utility>

#include "host/host.h"

namespace mirvo {

struct MemoryClock : Clock {
    Duration time{};
    std::chrono::sys_seconds calendar{};

    Duration now() override { return time; }
    void sleep(Duration duration) override { time += duration; }
    std::chrono::sys_seconds calendar_time() override { return calendar; }
};

struct MemoryDisplay : Display {
    std::vector<Screen> attached{{"Memory", 1920, 1080, {60, 50}}};
    bool has_textures = true;
    std::optional<DisplayMode> mode;
    Picture picture;

    std::vector<Screen> screens() override { return attached; }
    bool textures_usable() override { return has_textures; }
    void open(const DisplayMode& wanted) override { mode = wanted; }
    void close() override { mode.reset(); }
    void present(const Picture& next) override { picture = next; }
    void wait_for_vertical_blanks(int count) override {
        host.clock->sleep(Duration(std::chrono::seconds(count)) / mode->refresh_rate);
    }
};

struct MemoryInput : InputDevices {
    bool acquired = false;
    HostKeys keys;
    MouseState mouse;
    std::optional<JoystickState> joystick;

    void set_acquired(bool wanted) override { acquired = wanted; }
    HostKeys read_keyboard() override { return keys; }
    MouseState read_mouse() override { return std::exchange(mouse, {0, 0, mouse.left, mouse.right}); }
    bool open_joystick() override { return joystick.has_value(); }
    void close_joystick() override {}
    JoystickState read_joystick() override { return joystick.value_or(JoystickState{}); }
};

/// Plays by the host's clock and, as real devices do, a block at a time.
struct MemorySound : SoundDevice {
    static constexpr std::size_t block_samples = 256;
    bool present = true;
    std::optional<Duration> started;
    std::optional<Duration> stalls_at;
    std::array<i16, ring_samples> ring{};

    bool open(bool) override { return present; }
    void close() override { stop(); }
    void restart() override;
    void stop() override { started.reset(); }
    std::size_t play_cursor() override;
    void write(std::size_t position, std::span<const i16> samples) override;
};

struct MemoryBoxes : MessageBoxes {
    std::vector<std::string> shown;  ///< each as "caption: text"
    bool answer = false;

    void show(const std::string& caption, const std::string& message, Icon) override {
        shown.push_back(caption + ": " + message);
    }
    bool ask(const std::string& caption, const std::string& question, Icon icon) override {
        show(caption, question, icon);
        return answer;
    }
};

/// Each pump runs the next step of `script`, as if the user had done it; the program ends after the last.
struct MemoryWindow : Window {
    std::deque<std::function<void()>> script;
    PageId page = PageId::none;

    bool pump_messages(bool wait) override;
    void show_page(PageId wanted) override { page = wanted; }
    void request_quit() override { script.clear(); }
};

struct MemorySystem : System {
    bool another_instance = false;
    Path settings_file = "user/Mirvo.ini";

    bool claim_single_instance(const std::string&) override { return !another_instance; }
    Path user_settings_file() override { return settings_file; }
};

/// Is the program's `host` for as long as it lives.
struct MemoryHost {
    MemoryClock clock;
    MemoryDisplay display;
    MemoryInput input;
    MemorySound sound;
    MemoryBoxes boxes;
    MemoryWindow window;
    MemorySystem system;

    MemoryHost() { host = {&clock, &display, &input, &sound, &boxes, &window, &system}; }
    MemoryHost(const MemoryHost&) = delete;
    ~MemoryHost() { host = {}; }
};

}  // namespace mirvo
