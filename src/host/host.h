// What the program needs of the computer that it runs on.
//
// The desktop implements these interfaces with a toolkit; tests and the benchmark use memory_host.h.
#pragma once

#include <array>
#include <chrono>
#include <span>
#include <string>
#include <vector>

#include "host/host_keys.h"
#include "support/file.h"

namespace mirvo {

using Duration = std::chrono::nanoseconds;

class Clock {
public:
    virtual ~Clock() = default;
    /// Monotonic time since some fixed moment.
    virtual Duration now() = 0;
    virtual void sleep(Duration duration) = 0;
    virtual std::chrono::sys_seconds calendar_time() = 0;
};

/// One of the host's screens.
struct Screen {
    std::string description;
    int width = 0;
    int height = 0;
    std::vector<int> refresh_rates;  ///< at least one, the screen's own first
};

struct DisplayMode {
    int screen = 0;
    bool fullscreen = false;
    int width = 0;  ///< scaled to the window or the screen with its aspect kept
    int height = 0;
    int refresh_rate = 0;
};

/// R5G6B5 rows without padding, and where in the display mode they go. The rest of the mode is black.
struct Picture {
    ByteView pixels;
    int width = 0;
    int height = 0;
    int shown_width = 0;  ///< centred
    int shown_height = 0;
    bool as_texture = false;
    bool filtered = false;
};

class Display {
public:
    virtual ~Display() = default;
    virtual std::vector<Screen> screens() = 0;
    /// Whether pictures can be shown as textures. Finding out may be slow the first time.
    virtual bool textures_usable() = 0;
    virtual void open(const DisplayMode& mode) = 0;
    virtual void close() = 0;
    /// The pixels stay valid until close().
    virtual void present(const Picture& picture) = 0;
    /// Returns `count` refreshes after the last such wait ended.
    virtual void wait_for_vertical_blanks(int count) = 0;
};

struct MouseState {
    i32 dx = 0;  ///< motion since the last reading; positive y is downwards
    i32 dy = 0;
    bool left = false;
    bool right = false;
};

struct JoystickState {
    static constexpr int range = 1000;
    int x = 0;  ///< from -range to range
    int y = 0;
    bool fire = false;
};

class InputDevices {
public:
    virtual ~InputDevices() = default;
    /// Takes the mouse and keyboard for the emulated machine, or gives them back.
    virtual void set_acquired(bool acquired) = 0;
    virtual HostKeys read_keyboard() = 0;
    virtual MouseState read_mouse() = 0;
    /// Opens the first game controller; false if there is none.
    virtual bool open_joystick() = 0;
    virtual void close_joystick() = 0;
    virtual JoystickState read_joystick() = 0;
};

constexpr int sample_rate = 44100;

/// A ring of mono samples that the device plays round and round.
class SoundDevice {
public:
    static constexpr std::size_t ring_samples = 4096;

    virtual ~SoundDevice() = default;
    virtual bool open(bool audible_without_focus) = 0;
    virtual void close() = 0;
    /// Silences the ring and plays it from its start.
    virtual void restart() = 0;
    virtual void stop() = 0;
    /// The next sample to be played.
    virtual std::size_t play_cursor() = 0;
    /// Stores samples from `position` on, wrapping round.
    virtual void write(std::size_t position, std::span<const i16> samples) = 0;
};

enum class Icon { none, warning, question };

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual void show(const std::string& caption, const std::string& message, Icon icon) = 0;
    /// True for Yes.
    virtual bool ask(const std::string& caption, const std::string& question, Icon icon) = 0;
};

enum class PageId { none = -1, debugger, disks, options, snapshots };

/// The main window with its tab bar and pages.
class Window {
public:
    virtual ~Window() = default;
    /// Handles the events that are due, after sleeping until there is one if `wait` is set. True once the
    /// program is to end.
    virtual bool pump_messages(bool wait) = 0;
    /// Shows the tab bar and a page or, for none, the picture.
    virtual void show_page(PageId page) = 0;
    virtual void request_quit() = 0;
};

class System {
public:
    virtual ~System() = default;
    /// False if this user is running the program already.
    virtual bool claim_single_instance(const std::string& name) = 0;
    /// The per-user copy of the settings, read when the working directory has none.
    virtual Path user_settings_file() = 0;
};

struct Host {
    Clock* clock = nullptr;
    Display* display = nullptr;
    InputDevices* input = nullptr;
    SoundDevice* sound = nullptr;
    MessageBoxes* boxes = nullptr;
    Window* window = nullptr;
    System* system = nullptr;
};

inline Host host;

}  // namespace mirvo
