#include "input/host_input.h"

#include <utility>

#include "board/settings.h"

namespace mirvo {
namespace {

struct KeyPair {
    u8 key;
    u8 scancode;
};

// The keys that are not where the ST has them. The block above the arrows doubles as cursor keys, for when
// the arrows themselves are a joystick.
// clang-format off
constexpr std::array<KeyPair, 25> moved_keys{{
    {0x9D, 0x1D},                              // right Control
    {0xC7, 0x48},                              // Home: cursor up
    {0xD3, 0x4B},                              // Delete: cursor left
    {0xD1, 0x4D},                              // Page Down: cursor right
    {0xCF, 0x50},                              // End: cursor down
    {0xD2, 0x52},                              // Insert
    {0xC9, 0x53},                              // Page Up: Delete
    {0x46, 0x61},                              // Scroll Lock: Undo
    {0xB7, 0x62},                              // Print Screen: Help
    {0xB5, 0x65}, {0x37, 0x66},                // keypad / *
    {0x47, 0x67}, {0x48, 0x68}, {0x49, 0x69},  // keypad 7 8 9
    {0x4B, 0x6A}, {0x4C, 0x6B}, {0x4D, 0x6C},  // keypad 4 5 6
    {0x4F, 0x6D}, {0x50, 0x6E}, {0x51, 0x6F},  // keypad 1 2 3
    {0x52, 0x70},                              // keypad 0
    {host_key::up, 0x48}, {host_key::down, 0x50}, {host_key::left, 0x4B}, {host_key::right, 0x4D},
}};
// clang-format on

constexpr auto host_key_table = [] {
    std::array<u8, 256> table{};
    for (u8 key = 0x01; key <= 0x44; ++key) table[key] = key;  // Escape to F10
    for (const u8 key : {0x4A, 0x4E}) table[key] = key;        // keypad - +
    for (const auto [key, scancode] : moved_keys) table[key] = scancode;
    return table;
}();

u8 joystick_byte(bool up, bool down, bool left, bool right, bool fire) {
    namespace bits = joystick_bit;
    return u8(up * bits::up | down * bits::down | left * bits::left | right * bits::right |
              fire * bits::fire);
}

bool joystick_in_use() { return input.joystick_present && settings.use_joystick; }

}  // namespace

void input_init() { input = {.joystick_present = host.input->open_joystick()}; }

void input_shutdown() {
    input_unacquire();
    host.input->close_joystick();
}

void input_acquire() {
    host.input->set_acquired(true);
    input.host_keys = input.host_keys_previous = {};
    input.acquired = true;
}

void input_unacquire() {
    host.input->set_acquired(false);
    input.acquired = false;
}

void input_poll_keyboard() {
    input.host_keys_previous = std::exchange(input.host_keys, host.input->read_keyboard());
}

void input_poll_joystick() {
    constexpr int threshold = JoystickState::range / 2;
    const auto [x, y, fire] = joystick_in_use() ? host.input->read_joystick() : JoystickState{};
    input.joystick_bits =
        joystick_byte((y < -threshold), (y > threshold), (x < -threshold), (x > threshold), fire);
}

u8 input_joystick_bits() { return joystick_in_use() ? input.joystick_bits : 0; }

u8 input_arrow_key_bits(const HostKeys& keys) {
    using namespace host_key;
    if (!settings.arrows_as_joystick) return 0;
    return joystick_byte(keys[up], keys[down], keys[left], keys[right], keys[left_control]);
}

u8 host_key_map(u8 key) {
    using namespace host_key;
    const bool is_arrow = key == up || key == down || key == left || key == right;
    return is_arrow && settings.arrows_as_joystick ? 0 : host_key_table[key];
}

}  // namespace mirvo
