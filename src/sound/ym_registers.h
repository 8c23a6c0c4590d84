// The processor's side of the YM2149: a select port and a data port, repeated all over page 0xFF88.
//
// Writes only reach the register file and the log. The synthesiser makes the sound from the log afterwards.
#pragma once

#include <array>

#include "board/registers.h"
#include "board/timed_write_log.h"

namespace mirvo {

namespace ym_register {
constexpr unsigned noise_period = 6;
constexpr unsigned mixer = 7;
constexpr unsigned volume_a = 8, volume_b = 9, volume_c = 10;
constexpr unsigned envelope_fine = 11, envelope_coarse = 12, envelope_shape = 13;
constexpr unsigned port_a = 14;  ///< bit 0 selects the floppy's side
constexpr unsigned port_b = 15;  ///< the printer port
}  // namespace ym_register

struct YmPorts {
    u8 select = 0;  ///< above 15 it selects nothing
    std::array<u8, 16> registers{};
    i32 wait_counter = 0;
};

inline YmPorts ym;
inline SoundWriteLog ym_log;

/// Silences the register file, without the synthesiser hearing of it.
void ym_io_reset();

// The chip is slow: an instruction waits at its first access, and again after every few.
void ym_wait_byte_access();
void ym_wait_word_read();
void ym_wait_word_write();

// Register handlers.
u8 ym_read_data(Access access);
u8 ym_read_select(Access access);
void ym_write_select(Access access, u8 value);
void ym_write_data(Access access, u8 value);

}  // namespace mirvo
