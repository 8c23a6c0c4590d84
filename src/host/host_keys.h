// The host's keys, identified by position: PC scan code set 1, with 0x80 added for the E0 prefix.
#pragma once

#include <bitset>
#include <deque>

#include "support/types.h"

namespace mirvo {

/// Which keys are down.
using HostKeys = std::bitset<256>;

namespace host_key {
constexpr u8 left_control = 0x1D;
constexpr u8 left_shift = 0x2A;
constexpr u8 right_shift = 0x36;
constexpr u8 f11 = 0x57;
constexpr u8 f12 = 0x58;
constexpr u8 up = 0xC8;
constexpr u8 left = 0xCB;
constexpr u8 right = 0xCD;
constexpr u8 down = 0xD0;
}  // namespace host_key

/// Turns key or button events into the state that polling sees.
///
/// Events arrive in a burst once per frame. Each poll lets one through, which keeps their order, and a key
/// stays down until the next burst, so that the main loop and a once-a-frame game see the shortest tap.
class KeyEvents {
public:
    void push(u8 key, bool down);
    /// Call whenever the window's events have been handled.
    void next_pass() { pressed_this_pass_.reset(); }
    HostKeys poll();
    /// Lets go of every key, after the events that are still waiting.
    void release_all();
    /// Forgets the waiting events and keeps only their outcome.
    void settle();

private:
    struct Event {
        u8 key;
        bool down;
    };

    std::deque<Event> waiting_;
    HostKeys held_;
    HostKeys reported_;
    HostKeys pressed_this_pass_;
};

}  // namespace mirvo
