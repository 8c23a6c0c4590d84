// The host's keyboard, mouse and game controller, polled into plain state for the keyboard processor.
#pragma once

#include "host/host.h"

namespace mirvo {

/// The ST's joystick byte.
namespace joystick_bit {
constexpr u8 up = 0x01, down = 0x02, left = 0x04, right = 0x08, fire = 0x80;
}

struct InputState {
    bool acquired = false;  ///< the machine is running, and mouse and keyboard are its own
    bool joystick_present = false;
    HostKeys host_keys;
    HostKeys host_keys_previous;
    u8 joystick_bits = 0;
};

inline InputState input;

void input_init();
void input_shutdown();
void input_acquire();
void input_unacquire();

void input_poll_keyboard();
void input_poll_joystick();

/// As of the last poll.
inline bool host_key_down(u8 key) { return input.host_keys[key]; }

/// The game controller's bits, if it is in use.
u8 input_joystick_bits();

/// The joystick bits of the arrow keys and left Control, if they stand in for a joystick.
u8 input_arrow_key_bits(const HostKeys& keys);

/// The ST scancode of a host key, or 0 if it has none.
u8 host_key_map(u8 key);

}  // namespace mirvo
