// The WD1772 floppy controller, seen through the DMA chip's registers in page 0xFF86.
//
// A command is not played out bit by bit. It moves the head or the data at once and works out when it
// would be over. Until the scheduler reaches that time, the processor sees a busy status and the old DMA
// address.
#pragma once

#include <random>

#include "board/registers.h"
#include "snapshot/stream.h"

namespace mirvo {

/// What happens at `completion_time`.
enum class FdcTimingState : i32 { idle, completion, motor_off, next_sector };

/// What the window at 0xFF8604 shows.
enum class FdcRegister { status_or_command, track, sector, data, sector_count };

/// Status bits, as the WD1772 has them.
namespace fdc_status {
constexpr i32 busy = 0x01;
constexpr i32 track_zero = 0x04;
constexpr i32 record_not_found = 0x10;
constexpr i32 spun_up = 0x20;
constexpr i32 write_protected = 0x40;
constexpr i32 motor_running = 0x80;
}  // namespace fdc_status

constexpr i32 no_pending_address = -1;

struct FdcState {
    i32 completion_time = 0;
    FdcTimingState timing_state = FdcTimingState::idle;
    bool motor_on = false;

    i32 track = 0;  ///< the register and the head's position in one; stepping out from 0 gives -1
    i32 sector = 0;
    i32 data = 0;
    i32 status = 0;
    i32 completion_status = 0;
    bool stepping_in = false;
    i32 sectors_left = 0;

    i32 dma_address = 0;
    i32 dma_address_pending = no_pending_address;  ///< where the running transfer ends
    bool dma_direction_write = false;
    bool dma_disabled = false;
    i32 sector_count = 0;  ///< transfers never count it down

    FdcRegister register_select = FdcRegister::status_or_command;
    bool hdc_selected = false;

    std::minstd_rand random;  ///< for where the disk happens to be in its turn
};

inline FdcState fdc;

void fdc_write_command(u8 command, i32 stamp);

/// Whether drive A's write-protect sensor is covered at `stamp`: while the drive is empty, while its disk is
/// protected, and while a disk slides in. A TOS learns of a changed disk only from this.
bool fdc_write_protected(i32 stamp);

/// The step that is due at `completion_time`. True if it completes a command, which raises the interrupt.
bool fdc_run_due_step(i32 now);

// Register handlers.
u16 fdc_read_register(Access access);
void fdc_write_register(Access access, u16 value);
void dma_write_mode(Access access, u16 value);
u8 dma_read_address(Access access);
void dma_write_address(Access access, u8 value);

// The "FDC!" snapshot chunk, which from version 2 on also carries the YM2149 port that selects the side.
void fdc_save_state(Bytes& out);
ChunkCommit fdc_load_state(ByteReader& in);

}  // namespace mirvo
