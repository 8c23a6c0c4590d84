/*
 * Passes keyboard bytes to the emulated machine through `acia_image`. acia_byte_slot() stores a
 * byte, marks the receiver full and raises the MFP line; acia_read_data() undoes the last two.
 */
#include "input/acia.h"

#include "board/mfp.h"
#include "cpu/core/cpu.h"
#include "input/ikbd.h"

namespace mirvo {
namespace {

constexpr u32 keyboard_status = 0;
constexpr u32 keyboard_data = 2;
constexpr u32 midi_status = 4;

constexpr u8 receiver_full = 0x01;
constexpr u8 transmitter_empty = 0x02;
constexpr u8 interrupt_request = 0x80;

}  // namespace

bool acia_byte_slot() {
    ikbd_poll_host_input();
    // With nothing queued, the registers and the line stay as they were.
    if (!ikbd_fifo_not_empty()) return false;

    const u8 byte = ikbd_fifo_pop();
    acia_image[keyboard_status] |= receiver_full | interrupt_request;
    acia_image[keyboard_data] = byte;
    acia_image[midi_status] = (acia_image[midi_status] & ~interrupt_request) | (byte & interrupt_request);
    mfp_set_line(MfpLine::acia, true);
    return true;
}

// The transmitter bit is added on reading, so it outlasts the clearing of the status in
// acia_read_data().
u8 acia_read_status(Access) { return acia_image[keyboard_status] | transmitter_empty; }

u8 acia_read_data(Access) {
    acia_image[keyboard_status] = 0;
    mfp_set_line(MfpLine::acia, false);
    cpu_add_wait_states(8);
    // The byte stays in the image, so reading again before the next one arrives gives the same
    // value.
    return acia_image[keyboard_data];
}

u8 acia_read_midi(Access access) { return acia_image[access.offset]; }

void acia_write_register(Access access, u8 value) { acia_image[access.offset] = value; }

}  // namespace mirvo
