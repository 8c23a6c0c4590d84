/*
 * Runs the ST's command stream one byte at a time and builds the packets that go back.
 * ikbd_write_byte takes a byte as memory load data, as a parameter or as a new command, in that
 * order of precedence, going by the counters in `ikbd`. Commands change ikbd.set or queue an
 * answer. ikbd_poll_host_input compares the host's devices with the poll before and queues what
 * those settings let through. Answers and reports share one ring, which ikbd_fifo_pop empties byte
 * by byte.
 */
#include "input/ikbd.h"

#include <algorithm>
#include <utility>

#include "input/host_input.h"

namespace mirvo {
namespace {

enum Command : u8 {
    short_reset = 0x03,
    mouse_button_action = 0x07,
    relative_mouse = 0x08,
    absolute_mouse = 0x09,
    mouse_keycode = 0x0A,
    mouse_threshold = 0x0B,
    mouse_scale = 0x0C,
    interrogate_mouse = 0x0D,
    load_mouse_position = 0x0E,
    y_origin_at_bottom = 0x0F,
    y_origin_at_top = 0x10,
    disable_mouse = 0x12,
    joystick_events = 0x14,
    joystick_on_request = 0x15,
    interrogate_joystick = 0x16,
    joystick_monitoring = 0x17,
    joystick_keycode = 0x19,
    disable_joysticks = 0x1A,
    set_time_of_day = 0x1B,
    interrogate_time_of_day = 0x1C,
    memory_load = 0x20,
    memory_read = 0x21,
    controller_execute = 0x22,
    reset = 0x80,
};

// The first byte of each kind of packet.
constexpr u8 reset_done = 0xF0;
constexpr u8 absolute_position = 0xF7;
constexpr u8 relative_motion = 0xF8;
constexpr u8 time_of_day = 0xFC;
constexpr u8 both_joysticks = 0xFD;
constexpr u8 joystick_1_event = 0xFF;
constexpr u8 key_released = 0x80;

// Half a packet would make the ST misread all that follows, so one that does not fit is dropped whole.
bool queue_packet(std::initializer_list<u8> packet) {
    IkbdQueue& queue = ikbd.queue;
    if (queue.count + packet.size() > queue.bytes.size()) return false;
    // read_index keeps growing and is wrapped where it is used: with read_index 1020 and count 6,
    // the next byte goes to 1026 % 1024 = 2.
    for (const u8 byte : packet) queue.bytes[(queue.read_index + queue.count++) % queue.bytes.size()] = byte;
    return true;
}

u8 joystick_1() { return input_arrow_key_bits(input.host_keys) | input_joystick_bits(); }

// Packets already waiting stay in the queue, so the ST reads those before the 0xF0.
void ikbd_reset() {
    ikbd.set = {};
    queue_packet({reset_done});
}

void ikbd_report_mouse_position() {
    // 0 for no change, 1 for pressed, 2 for released since the last absolute report. Left pressed
    // and right released give 1 << 2 | 2 = 6. A button pressed and let go between two reports
    // shows as 0.
    const auto change = [](bool before, bool now) { return before == now ? 0 : now ? 1 : 2; };
    const MouseState before = std::exchange(ikbd.mouse_at_report, ikbd.mouse);
    const u8 buttons = u8(change(before.left, ikbd.mouse.left) << 2 | change(before.right, ikbd.mouse.right));
    const u32 x = ikbd.set.mouse_x;
    const u32 y = ikbd.set.mouse_y;
    queue_packet({absolute_position, buttons, byte_of(x, 1), byte_of(x, 0), byte_of(y, 1), byte_of(y, 0)});
}

void ikbd_report_time_of_day() {
    using namespace std::chrono;
    // Two decimal digits, one to a nibble: the year 1997 becomes 0x97.
    const auto bcd = [](i64 value) { return u8(value % 100 / 10 << 4 | value % 10); };
    // Date and time come from one reading, so midnight cannot fall between them.
    const sys_seconds now = host.clock->calendar_time();
    const year_month_day date{floor<days>(now)};
    const hh_mm_ss time{now - floor<days>(now)};
    queue_packet({time_of_day, bcd(int(date.year())), bcd(unsigned(date.month())), bcd(unsigned(date.day())),
                  bcd(time.hours().count()), bcd(time.minutes().count()), bcd(time.seconds().count())});
}

// The commands that we do not carry out still take their parameters, or those would be read as commands.
int parameter_count(u8 command) {
    switch (command) {
    case short_reset:
    case reset:
    case mouse_button_action:
    case joystick_monitoring: return 1;
    case mouse_keycode:
    case mouse_threshold:
    case mouse_scale:
    case memory_read:
    case controller_execute: return 2;
    case memory_load: return 3;  // the address, and the number of data bytes that follow
    case absolute_mouse: return 4;
    case load_mouse_position: return 5;
    case joystick_keycode:
    case set_time_of_day: return 6;  // consumed, but the clock stays the host's
    default: return 0;
    }
}

// Runs as soon as the command byte is in, before its parameters, which go to take_parameter. An
// unknown command does nothing and takes no parameters, so the next byte starts another.
void begin_command(u8 command) {
    IkbdSettings& set = ikbd.set;
    switch (command) {
    case mouse_button_action: set.mouse_enabled = 1; break;
    case relative_mouse:
        set.mouse_mode = 0;
        set.mouse_enabled = 1;
        break;
    case mouse_keycode: set.mouse_mode = 0; break;
    case interrogate_mouse: ikbd_report_mouse_position(); break;
    case y_origin_at_bottom:
    // 0x0F gives 0 and 0x10 gives 1. joystick_mode below is derived in the same way.
    case y_origin_at_top: set.y_origin = command - y_origin_at_bottom; break;
    case disable_mouse: set.mouse_enabled = 0; break;
    case joystick_events:
    case joystick_on_request:
        set.joystick_mode = command - joystick_events;
        set.joystick_enabled = 1;
        break;
    case interrogate_joystick:
        set.joystick_enabled = 1;
        queue_packet({both_joysticks, 0, joystick_1()});
        break;
    case disable_joysticks: set.joystick_enabled = 0; break;
    case interrogate_time_of_day: ikbd_report_time_of_day(); break;
    default: break;
    }
}

// `left` parameters are still to come after this one. X always comes before Y, and high bytes before low.
void take_parameter(u8 command, int left, u8 value) {
    IkbdSettings& set = ikbd.set;
    switch (command) {
    case short_reset:
    case reset: ikbd_reset(); break;
    case mouse_button_action: set.button_action = value; break;
    case mouse_keycode: set_byte(left == 1 ? set.keycode_delta_x : set.keycode_delta_y, 0, value); break;
    case mouse_threshold: set_byte(left == 1 ? set.threshold_x : set.threshold_y, 0, value); break;
    case mouse_scale: set_byte(left == 1 ? set.scale_x : set.scale_y, 0, value); break;
    case absolute_mouse:
        // `left` runs 3, 2, 1, 0, so its low bit picks the high or low byte: 0x02 0x7F 0x01 0x8F
        // sets x_max to 639 and y_max to 399. The mode changes with the last byte, when both
        // limits are whole.
        set_byte(left >= 2 ? set.x_max : set.y_max, left % 2, value);
        if (left == 0) set.mouse_mode = set.mouse_enabled = 1;
        break;
    case load_mouse_position:
        // The first of the five parameters is a filler and is skipped.
        if (left < 4) set_byte(left >= 2 ? set.mouse_x : set.mouse_y, left % 2, value);
        break;
    case memory_load:
        // The two address bytes are dropped. A count of 0 leaves nothing to skip, so the next byte
        // is a command.
        if (left == 0) ikbd.load_bytes_left = value;
        break;
    default: break;
    }
}

void report_keys() {
    const HostKeys changed = input.host_keys ^ input.host_keys_previous;
    if (changed.none()) return;
    for (std::size_t key = 0; key < changed.size(); ++key) {
        const u8 scancode = changed[key] ? host_key_map(u8(key)) : 0;
        // A key without a scancode sends nothing. Host key 0x1E sends 0x1E when it goes down and
        // 0x9E when it comes up.
        if (scancode != 0) queue_packet({input.host_keys[key] ? scancode : u8(scancode | key_released)});
    }
}

// joystick_last is updated before the mode is looked at, so a controller change made while events
// are off is not reported later. The arrow keys are compared between the last two keyboard polls
// instead.
void report_joystick() {
    const bool moved =
        std::exchange(ikbd.joystick_last, input_joystick_bits()) != input_joystick_bits() ||
        input_arrow_key_bits(input.host_keys) != input_arrow_key_bits(input.host_keys_previous);
    if (moved && ikbd.set.joystick_mode == 0 && ikbd.set.joystick_enabled != 0) {
        queue_packet({joystick_1_event, joystick_1()});
    }
}

// Takes from `distance` as much as one packet can carry.
u8 take_step(i32& distance) {
    // The range of a signed byte. A distance of 300 goes out as 127, 127 and 46 in three packets.
    const i32 step = std::clamp(distance, -128, 127);
    distance -= step;
    return u8(step);
}

void report_mouse() {
    IkbdSettings& set = ikbd.set;
    const MouseState before = std::exchange(ikbd.mouse, host.input->read_mouse());
    auto [dx, dy, left, right] = ikbd.mouse;
    const auto moved = [](i64 position, i64 by, i64 limit) {
        return i32(std::min(std::max<i64>(position + by, 0), limit));
    };
    // The position follows the mouse in relative mode too, and while the mouse is disabled. At 310
    // a move of 20 stops at an x_max of 319.
    set.mouse_x = moved(set.mouse_x, dx, set.x_max);
    set.mouse_y = moved(set.mouse_y, dy, set.y_max);
    if (set.mouse_enabled == 0 || set.mouse_mode != 0) return;

    bool clicked = left != before.left || right != before.right;
    // A click without motion still gets one packet. After that the loop goes on until both
    // distances are used up.
    while (std::exchange(clicked, false) || dx != 0 || dy != 0) {
        // With the queue full, the rest of the motion is dropped rather than kept for the next
        // poll.
        if (!queue_packet({u8(relative_motion | left << 1 | int(right)), take_step(dx), take_step(dy)})) {
            return;
        }
    }
}

// The order is the layout of the snapshot chunk. Saving and loading both go through this list, so
// moving an entry would make existing snapshots load into the wrong fields.
auto chunk_fields(IkbdSettings& s) {
    return std::array{&s.mouse_mode,  &s.y_origin,    &s.mouse_enabled,   &s.button_action,
                      &s.y_max,       &s.x_max,       &s.keycode_delta_y, &s.keycode_delta_x,
                      &s.threshold_y, &s.threshold_x, &s.scale_y,         &s.scale_x,
                      &s.mouse_y,     &s.mouse_x,     &s.joystick_mode,   &s.joystick_enabled,
                      &s.spare_flag};
}

}  // namespace

void ikbd_write_byte(Access, u8 value) {
    ikbd.set.spare_flag = 0;
    if (ikbd.load_bytes_left > 0) {
        --ikbd.load_bytes_left;
        return;
    }
    // The count goes down before the call, so take_parameter sees 0 for the last parameter.
    if (ikbd.params_left > 0) return take_parameter(ikbd.command, --ikbd.params_left, value);
    ikbd.command = value;
    ikbd.params_left = parameter_count(value);
    begin_command(value);
}

void ikbd_poll_host_input() {
    if (!input.acquired) return;
    // Comes first, because report_keys and report_joystick compare the new key state with the one
    // this call moves to host_keys_previous.
    input_poll_keyboard();
    report_keys();
    report_joystick();
    report_mouse();
}

u8 ikbd_fifo_pop() {
    IkbdQueue& queue = ikbd.queue;
    // An empty queue gives 0 and leaves read_index alone.
    if (queue.count == 0) return 0;
    --queue.count;
    return queue.bytes[queue.read_index++ % queue.bytes.size()];
}

// The queue and the other settings survive, unlike with the reset command.
void ikbd_io_reset() {
    ikbd.set.mouse_enabled = 1;
    ikbd.params_left = ikbd.load_bytes_left = 0;
}

void ikbd_save_state(Bytes& out) {
    snap_put_u32(out, 1);
    snap_put_fields(out, chunk_fields(ikbd.set));
}

ChunkCommit ikbd_load_state(ByteReader& in) {
    snap_get_u32(in);
    // The fields go into a local copy; `ikbd` changes when the returned function is run.
    IkbdSettings set;
    snap_get_fields(in, chunk_fields(set));
    return [set] {
        ikbd.set = set;
        ikbd.queue = {};
    };
}

}  // namespace mirvo
