// The two MC6850 ACIAs of page 0xFFFC. The keyboard's is a working serial line; the MIDI one only keeps
// what is written to it.
#pragma once

#include "board/registers.h"
#include "board/time_base.h"

namespace mirvo {

/// The time that one byte takes on the keyboard's line.
constexpr i32 cycles_per_acia_slot = cycles_per_frame / 16;

inline RegisterImage acia_image{};

/// Lets the keyboard processor poll the host and send one byte. True if a byte has arrived.
bool acia_byte_slot();

// Register handlers.
u8 acia_read_status(Access access);
u8 acia_read_data(Access access);
u8 acia_read_midi(Access access);
void acia_write_register(Access access, u8 value);

}  // namespace mirvo
