// What each WD1772 command does, and how long it takes.
#include <algorithm>
#include <utility>

#include "board/memory_block.h"
#include "board/mfp.h"
#include "board/settings.h"
#include "board/time_base.h"
#include "floppy/disk_image.h"
#include "floppy/fdc.h"
#include "sound/drive_noise.h"
#include "sound/ym_registers.h"
#include "video/osd.h"

namespace mirvo {
namespace {

using namespace fdc_status;

// Command bits. Verifying, the track update and the data marks are not modelled.
constexpr unsigned settle_bit = 2;
constexpr unsigned no_spin_up_bit = 3;
constexpr unsigned multiple_sectors_bit = 4;

// Delays in cycles.
constexpr std::array<i64, 4> fdc_step_times{48'000, 96'000, 16'000, 24'000};
// At 8,000,000 cycles a second this is 1.2 seconds; giving up on a sector takes 0.8, and the motor
// runs on for 1.8.
constexpr i64 spin_up_delay = 9'600'000;
constexpr i64 head_settle_delay = 120'000;
constexpr i64 sector_delay = 160'000;
constexpr i64 give_up_delay = 6'400'000;
constexpr i64 track_write_delay = 1'440'000;
constexpr i64 short_delay = 1024;
constexpr i64 motor_off_delay = 14'400'000;

// From 0 to `limit` - 1.
i64 random_delay(i64 limit) {
    // The float rounds 1/32767 down slightly, so the largest draw, 32767, scales to just under 1
    // and the cast gives `limit` - 1. In double precision the product would round to exactly 1 and
    // let `limit` itself through.
    constexpr double scale = 1.0F / 32767;
    return i64(double(fdc.random() % 32768) * scale * double(limit));
}

// There is room for one pending step, so each call replaces the one before. The sum is 64 bits
// wide and capped at max_lead before it is narrowed.
void schedule(FdcTimingState step, i32 from, i64 delay) {
    fdc.timing_state = step;
    fdc.completion_time = i32(std::min<i64>(from + std::max<i64>(delay, 0), max_lead));
}

void complete_after(i32 stamp, i64 delay, i32 status, FdcTimingState step = FdcTimingState::completion) {
    // Held back until fdc_run_due_step copies it into `status`, so that the result shows only when
    // the command is over.
    fdc.completion_status = motor_running | status;
    schedule(step, stamp, delay);
    cpu_release_timeslice();
}

i64 at_drive_speed(i64 delay) { return settings.fast_disk ? short_delay : delay; }

void become_busy() {
    mfp_set_line(MfpLine::floppy, false);
    fdc.status = motor_running | busy;
}

// Returns 0 while the motor still turns, so a command that comes before stop_motor pays nothing.
// Otherwise, unless the command forbids it, the wait is 9,600,000 to 13,599,999 cycles.
i64 spin_up(u8 command) {
    if (bit(command, no_spin_up_bit) || fdc.motor_on) return 0;
    fdc.motor_on = true;
    drive_sound_play(DriveSound::motor_start);
    return spin_up_delay + random_delay(4'000'000);
}

void play_head_movement(i64 tracks) {
    if (tracks != 0) drive_sound_play(std::abs(tracks) > 5 ? DriveSound::seek : DriveSound::step);
}

// RESTORE, SEEK and the STEP commands.
void move_head(u8 command, i32 stamp, i32 target, i64 steps, i64 settle) {
    play_head_movement(steps);
    become_busy();
    // Both bits describe the moment before the move, so they are set before spin_up changes
    // motor_on and before `track` takes the target.
    if (fdc.track == 0) fdc.status |= track_zero;
    if (fdc.motor_on && !bit(command, no_spin_up_bit)) fdc.status |= spun_up;

    i64 delay = spin_up(command);
    // With the motor running, a SEEK from track 0 to 10 at step code 3 takes 10 * 24,000 + 120,000
    // = 360,000 cycles plus a random 0 to 3999.
    delay += steps * fdc_step_times[command & 3] + random_delay(4000) + settle;
    fdc.track = target;
    complete_after(stamp, at_drive_speed(delay), spun_up | (target == 0 ? track_zero : 0));
}

void fdc_cmd_restore(u8 command, i32 stamp) { move_head(command, stamp, 0, fdc.track, head_settle_delay); }

void fdc_cmd_seek(u8 command, i32 stamp) {
    const i32 target = fdc.data & 0xFF;
    if (target != fdc.track) fdc.stepping_in = target > fdc.track;
    move_head(command, stamp, target, std::abs(i64{fdc.track} - target), head_settle_delay);
}

void fdc_cmd_step(u8 command, i32 stamp, bool inwards) {
    fdc.stepping_in = inwards;
    move_head(command, stamp, wrapping_add(fdc.track, inwards ? 1 : -1), 1, 0);
}

// The port bit is inverted: set means side 0, clear means side 1.
int side_select() { return bit(ym.registers[ym_register::port_a], 0) ? 0 : 1; }

SectorId wanted_sector() { return {fdc.track, side_select(), fdc.sector}; }

void dma_into_ram(ByteView data) {
    const u32 start = fdc.dma_address;
    const u32 end = std::min<u32>(start + data.size(), ram_size_bytes);
    // A transfer that starts below the end of the reset vectors moves the address at least that
    // far, even if the next line drops the data.
    if (start < reset_vectors_size) fdc.dma_address_pending = reset_vectors_size;
    if (fdc.dma_disabled || fdc.dma_direction_write || end <= std::max(start, reset_vectors_size)) return;
    for (u32 address = start; address < end; ++address) ram_write_byte(address, data[address - start]);
    fdc.dma_address_pending = i32(end);
}

template <std::size_t count>
std::array<u8, count> dma_from_ram() {
    std::array<u8, count> data{};
    for (u32 i = 0; i < count; ++i) data[i] = ram_read_byte(fdc.dma_address + i);
    return data;
}

// Reads the sector under the head, `delay` after `stamp`. True if it was there.
bool read_next_sector(i32 stamp, i64 delay, std::size_t transfer_limit) {
    const Bytes* data = disk_image_read_sector(drive_a, wanted_sector());
    if (!data) {
        complete_after(stamp, at_drive_speed(delay + give_up_delay), record_not_found);
        return false;
    }
    dma_into_ram(ByteView(*data).first(std::min(data->size(), transfer_limit)));
    delay += i64(data->size() / sector_size) * sector_delay + random_delay(8000);
    // A multiple read with a sector count of 0 goes from 0 to -1 here, so it still reads one
    // sector and then completes.
    const bool more = --fdc.sectors_left > 0;
    complete_after(stamp, at_drive_speed(delay), 0,
                   more ? FdcTimingState::next_sector : FdcTimingState::completion);
    return true;
}

void fdc_cmd_read_sector(u8 command, i32 stamp) {
    become_busy();
    const i64 delay = spin_up(command) + (bit(command, settle_bit) ? head_settle_delay : 0);
    fdc.sectors_left = bit(command, multiple_sectors_bit) ? fdc.sector_count : 1;
    // The register moves on here only if another sector follows. Reading 3 sectors from sector 1
    // leaves it at 4, as fdc_continue_read advances it after each hit, but a single read leaves it
    // at 1.
    if (read_next_sector(stamp, delay, max_image_size) && fdc.sectors_left > 0) ++fdc.sector;
}

// `time` is when the last sector was due, not when the scheduler got here, so lateness does not
// add up over a long read.
void fdc_continue_read(i32 time) {
    become_busy();
    if (read_next_sector(time, 0, fdc.sector_count * sector_size)) ++fdc.sector;
}

void refuse_write(i32 stamp, i32 reason) {
    complete_after(stamp, at_drive_speed(short_delay + give_up_delay), reason);
}

void fdc_cmd_write_sector(i32 stamp) {
    become_busy();
    if (fdc_write_protected(stamp)) return refuse_write(stamp, write_protected);
    if (!disk_image_write_sector(drive_a, wanted_sector(), dma_from_ram<sector_size>())) {
        return refuse_write(stamp, record_not_found);
    }
    // The data is already in the image, but the new address shows only once the next step falls
    // due.
    fdc.dma_address_pending = i32((fdc.dma_address + sector_size) & address_mask);
    complete_after(stamp, at_drive_speed(short_delay + sector_delay + random_delay(8000)), 0);
}

void fdc_cmd_write_track(i32 stamp) {
    become_busy();
    if (fdc_write_protected(stamp)) return refuse_write(stamp, write_protected);
    disk_image_format_track(drive_a, fdc.track, side_select(), dma_from_ram<raw_track_size>());
    osd_set_text(osd_floppy_line, "FDC WRITE TRACK");
    // This does not go through at_drive_speed, so formatting takes 1,441,024 cycles even with
    // fast_disk set.
    complete_after(stamp, short_delay + track_write_delay, spun_up);
}

// Images hold no address fields or gaps to read, so this succeeds without moving any data.
void fdc_cmd_read_address(i32 stamp) {
    fdc.status = motor_running | spun_up;
    complete_after(stamp, short_delay, spun_up);
}

void fdc_cmd_read_track(i32 stamp) {
    fdc_cmd_read_address(stamp);
    osd_set_text(osd_floppy_line, "FDC READ TRACK !");
}

void fdc_cmd_force_interrupt(u8 command, i32 stamp) {
    // With bit 2 or 3 set, as in 0xD8, the interrupt comes from fdc_run_due_step; otherwise the
    // line rises at once. Either way the pending step is replaced, so a multiple read ends here.
    if ((command & 0x0C) != 0) return complete_after(stamp, 0, spun_up);
    mfp_set_line(MfpLine::floppy, true);
    fdc.status = motor_running | spun_up;
    schedule(FdcTimingState::motor_off, stamp, motor_off_delay + random_delay(160'000));
}

void stop_motor() {
    fdc.timing_state = FdcTimingState::idle;
    fdc.motor_on = false;
    fdc.status = 0;
    mfp_set_bit(mfp_register::ipra, MfpChannel::floppy, false);
    drive_noise.current = DriveSound::motor_stop;
}

}  // namespace

bool fdc_write_protected(i32 stamp) {
    return !drive_a.loaded || settings.floppy_a_protected || stamp < drive_a.sliding_until;
}

void fdc_write_command(u8 command, i32 stamp) {
    const int kind = command >> 4;
    // Tested before `busy`, since this command has to break into a running one.
    if (kind == 0xD) return fdc_cmd_force_interrupt(command, stamp);
    if ((fdc.status & busy) != 0) return;
    // clang-format off
    switch (kind) {
    case 0x0:           return fdc_cmd_restore(command, stamp);
    case 0x1:           return fdc_cmd_seek(command, stamp);
    case 0x2: case 0x3: return fdc_cmd_step(command, stamp, fdc.stepping_in);
    case 0x4: case 0x5: return fdc_cmd_step(command, stamp, true);
    case 0x6: case 0x7: return fdc_cmd_step(command, stamp, false);
    case 0x8: case 0x9: return fdc_cmd_read_sector(command, stamp);
    case 0xA: case 0xB: return fdc_cmd_write_sector(stamp);
    case 0xC:           return fdc_cmd_read_address(stamp);
    case 0xE:           return fdc_cmd_read_track(stamp);
    default:            return fdc_cmd_write_track(stamp);
    }
    // clang-format on
}

// Call this only when a step is due: the idle state would fall through to the completion below.
bool fdc_run_due_step(i32 now) {
    // Comes before the step itself, because the next sector of a multiple read has to land right
    // behind the last one.
    if (fdc.dma_address_pending != no_pending_address) {
        fdc.dma_address = std::exchange(fdc.dma_address_pending, no_pending_address);
    }
    if (fdc.timing_state == FdcTimingState::next_sector) {
        fdc_continue_read(fdc.completion_time);
        return false;
    }
    if (fdc.timing_state == FdcTimingState::motor_off) {
        stop_motor();
        return false;
    }
    fdc.status = fdc.completion_status;
    schedule(FdcTimingState::motor_off, now, motor_off_delay);
    mfp_set_line(MfpLine::floppy, true);
    return true;
}

}  // namespace mirvo
