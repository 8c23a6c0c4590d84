// Keyboard and mouse from the main window's events, and the game controller from SDL.
#pragma once

#include <SDL_joystick.h>

#include <QWidget>
#include <optional>

#include "host/host.h"

namespace mirvo {

class DesktopInput : public QObject, public InputDevices {
public:
    explicit DesktopInput(QWidget& window);

    void set_acquired(bool acquired) override;
    HostKeys read_keyboard() override { return keys_.poll(); }
    MouseState read_mouse() override;
    bool open_joystick() override;
    void close_joystick() override;
    JoystickState read_joystick() override;

    /// Call whenever the window's events have been handled.
    void next_pass();

private:
    bool eventFilter(QObject* receiver, QEvent* event) override;
    void update_grab();
    void follow_pointer();

    QWidget& window_;
    bool acquired_ = false;
    KeyEvents keys_;
    KeyEvents buttons_;
    std::optional<QPoint> grabbed_pointer_;  // where it was last seen
    QPoint motion_;
    SDL_Joystick* joystick_ = nullptr;
};

}  // namespace mirvo
