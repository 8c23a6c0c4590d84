// The keyboard processor, as a command interpreter and a queue of bytes for the ST.
//
// It reports keys, the mouse (relative or absolute), joystick 1 (on events or on request) and the host's
// time. The commands that would reshape mouse reports are stored but change nothing.
#pragma once

#include <array>

#include "board/registers.h"
#include "host/host.h"
#include "snapshot/stream.h"

namespace mirvo {

struct IkbdQueue {
    std::array<u8, 1024> bytes{};
    std::size_t read_index = 0;
    std::size_t count = 0;
};

/// What the ST has set; the reset command restores these values. All are numbers because snapshots hold
/// them as such.
struct IkbdSettings {
    i32 mouse_mode = 0;  ///< 0 relative, 1 absolute
    i32 y_origin = 1;
    i32 mouse_enabled = 1;
    i32 button_action = 0;
    i32 y_max = 199, x_max = 319;
    i32 keycode_delta_y = 1, keycode_delta_x = 1;
    i32 threshold_y = 1, threshold_x = 1;
    i32 scale_y = 1, scale_x = 1;
    i32 mouse_y = 0, mouse_x = 0;
    i32 joystick_mode = 0;  ///< 0 on events, 1 on request
    i32 joystick_enabled = 1;
    i32 spare_flag = 0;
};

struct IkbdState {
    IkbdSettings set;
    IkbdQueue queue;
    u8 command = 0;
    int params_left = 0;
    int load_bytes_left = 0;     ///< of a memory load: taken, and dropped
    MouseState mouse;            ///< at the last poll
    MouseState mouse_at_report;  ///< at the last absolute report
    u8 joystick_last = 0;
};

inline IkbdState ikbd;

/// Takes a command or one of its parameters.
void ikbd_write_byte(Access access, u8 value);

/// Queues what has changed at the host's devices, if the machine is running.
void ikbd_poll_host_input();

inline bool ikbd_fifo_not_empty() { return ikbd.queue.count > 0; }
u8 ikbd_fifo_pop();

/// What the ST's reset line does: the mouse is on, and a half-sent command is forgotten.
void ikbd_io_reset();

// The "KEYB" snapshot chunk. Loading empties the queue.
void ikbd_save_state(Bytes& out);
ChunkCommit ikbd_load_state(ByteReader& in);

}  // namespace mirvo
