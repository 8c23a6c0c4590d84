#include "desktop/input_devices.h"

#include <SDL.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <utility>

namespace mirvo {
namespace {

constexpr u8 left_button = 0;
constexpr u8 right_button = 1;

// Linux numbers the keys up to F12 as the PC's scan codes do, and the prefixed ones from 96 on.
u8 key_at(quint32 native_scan_code) {
    constexpr quint32 first_prefixed = 96;
    // Keypad Enter, right Control, keypad /, Print, right Alt, none;
    // Home, Up, Page Up, Left, Right, End, Down, Page Down, Insert, Delete.
    constexpr std::array<u8, 16> prefixed{0x9C, 0x9D, 0xB5, 0xB7, 0xB8, 0x00, 0xC7, 0xC8,
                                          0xC9, 0xCB, 0xCD, 0xCF, 0xD0, 0xD1, 0xD2, 0xD3};
    const quint32 evdev_code = native_scan_code - 8;
    if (evdev_code <= host_key::f12) return u8(evdev_code);
    return evdev_code - first_prefixed < prefixed.size() ? prefixed[evdev_code - first_prefixed] : 0;
}

}  // namespace

DesktopInput::DesktopInput(QWidget& window) : window_(window) { qApp->installEventFilter(this); }

void DesktopInput::set_acquired(bool acquired) {
    if (std::exchange(acquired_, acquired) == acquired) return;
    buttons_ = {};
    update_grab();
}

void DesktopInput::next_pass() {
    if (!acquired_) keys_.settle();
    keys_.next_pass();
    buttons_.next_pass();
    update_grab();
    if (grabbed_pointer_) follow_pointer();
}

// Tried on every pass, because the window manager may still hold the pointer when the window is activated.
void DesktopInput::update_grab() {
    const bool wanted = acquired_ && window_.isActiveWindow();
    if (wanted == grabbed_pointer_.has_value()) return;
    if (!wanted) {
        window_.windowHandle()->setMouseGrabEnabled(false);
        QApplication::restoreOverrideCursor();
        grabbed_pointer_.reset();
        motion_ = {};
    } else if (window_.windowHandle()->setMouseGrabEnabled(true) || QApplication::platformName() != "xcb") {
        QApplication::setOverrideCursor(Qt::BlankCursor);
        grabbed_pointer_ = QCursor::pos();
    }
}

// Motion made while the pointer is being put back is lost, so that is done only when it has strayed.
void DesktopInput::follow_pointer() {
    constexpr int stray_distance = 100;
    const QPoint pointer = QCursor::pos();
    motion_ += pointer - *std::exchange(grabbed_pointer_, pointer);
    const QPoint centre = window_.mapToGlobal(window_.rect().center());
    if ((pointer - centre).manhattanLength() < stray_distance) return;
    QCursor::setPos(centre);
    grabbed_pointer_ = QCursor::pos();
}

MouseState DesktopInput::read_mouse() {
    const QPoint motion = std::exchange(motion_, {});
    const HostKeys buttons = buttons_.poll();
    return {motion.x(), motion.y(), buttons[left_button], buttons[right_button]};
}

// Releases count even while the menu has the keyboard, or a key held across F12 would stay down.
bool DesktopInput::eventFilter(QObject* receiver, QEvent* event) {
    if (receiver != window_.windowHandle()) return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusOut) {
        keys_.release_all();
        buttons_.release_all();
    } else if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        const bool down = type == QEvent::KeyPress;
        if (!key.isAutoRepeat() && (acquired_ || !down)) keys_.push(key_at(key.nativeScanCode()), down);
        return acquired_;
    } else if (acquired_ && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)) {
        const Qt::MouseButtons buttons = static_cast<const QMouseEvent&>(*event).buttons();
        buttons_.push(left_button, buttons.testFlag(Qt::LeftButton));
        buttons_.push(right_button, buttons.testFlag(Qt::RightButton));
        return true;
    }
    return false;
}

bool DesktopInput::open_joystick() {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
    SDL_JoystickEventState(SDL_IGNORE);
    for (int index = 0; !joystick_ && index < SDL_NumJoysticks(); ++index) {
        joystick_ = SDL_JoystickOpen(index);
    }
    if (!joystick_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return joystick_ != nullptr;
}

void DesktopInput::close_joystick() {
    if (!joystick_) return;
    SDL_JoystickClose(std::exchange(joystick_, nullptr));
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

JoystickState DesktopInput::read_joystick() {
    SDL_JoystickUpdate();
    const auto axis = [this](int number) {
        return SDL_JoystickGetAxis(joystick_, number) * JoystickState::range / SDL_JOYSTICK_AXIS_MAX;
    };
    return {axis(0), axis(1), SDL_JoystickGetButton(joystick_, 0) != 0};
}

}  // namespace mirvo
