/*
 * Turns the processor's accesses to the DMA chip's window into changes of the shared `fdc` state.
 * The mode register picks which register the data window reaches, so a program sets the mode first
 * and then reads or writes the value. A value for the command register goes on to
 * fdc_write_command with the cycle of the access. Saving and loading run the same state through
 * one field list, and loading fills and checks a copy that only the returned commit puts in place.
 */
#include <algorithm>

#include "board/memory_block.h"
#include "board/mfp.h"
#include "board/time_base.h"
#include "floppy/disk.h"
#include "floppy/fdc.h"
#include "sound/ym_registers.h"

namespace mirvo {
namespace {

constexpr u32 dma_address_high = 0x09;

// No hard disk answers, so whatever is asked of one transfers zeros.
void clear_hard_disk_buffer() {
    const u32 end = std::min<u32>(fdc.dma_address + fdc.sector_count * sector_size, ram_size_bytes);
    for (u32 address = fdc.dma_address; address < end; ++address) ram_write_byte(address, 0);
}

// Lets saving and loading share one list, although the fields differ in type.
template <typename Visit>
void visit_chunk_fields(FdcState& s, const Visit& visit) {
    // The order is the layout of the chunk, one u32 per field, so a change here breaks snapshots
    // that are already saved.
    [&](auto&... field) {
        (visit(field), ...);
    }(s.completion_time, s.timing_state, s.motor_on, s.track, s.sector, s.data, s.status, s.completion_status,
      s.stepping_in, s.dma_address, s.dma_address_pending, s.dma_direction_write, s.dma_disabled,
      s.sector_count, s.sectors_left);
}

}  // namespace

// Reading the status also resets the controller's interrupt line, as a new command does.
u16 fdc_read_register(Access access) {
    if (fdc.register_select == FdcRegister::status_or_command) {
        mfp_set_line(MfpLine::floppy, false);
        return u16(fdc.status | (fdc_write_protected(access.stamp) ? fdc_status::write_protected : 0));
    }
    return u16(
        std::array{fdc.status, fdc.track, fdc.sector, fdc.data, fdc.sector_count}[int(fdc.register_select)]);
}

void fdc_write_register(Access access, u16 value) {
    if (fdc.hdc_selected) return clear_hard_disk_buffer();
    switch (fdc.register_select) {
    case FdcRegister::status_or_command: fdc_write_command(u8(value), access.stamp); break;
    case FdcRegister::track: set_byte(fdc.track, 0, u8(value)); break;
    case FdcRegister::sector: set_byte(fdc.sector, 0, u8(value)); break;
    case FdcRegister::data: fdc.data = value; break;
    case FdcRegister::sector_count: fdc.sector_count = value; break;
    }
}

void dma_write_mode(Access, u16 value) {
    // Bits 1 and 2 pick the register, so 0x80 selects the status, 0x84 the sector and 0x90,
    // through bit 4, the sector count.
    fdc.register_select = bit(value, 4) ? FdcRegister::sector_count : FdcRegister(value >> 1 & 3);
    fdc.hdc_selected = bit(value, 3) || !bit(value, 7);
    fdc.dma_disabled = bit(value, 6);
    fdc.dma_direction_write = bit(value, 8);
}

u8 dma_read_address(Access access) {
    return byte_of(fdc.dma_address, address_byte(access.offset, dma_address_high));
}

void dma_write_address(Access access, u8 value) {
    set_byte(fdc.dma_address, address_byte(access.offset, dma_address_high), value);
    // Otherwise the next due step would replace the address just written with the end of the
    // earlier transfer.
    fdc.dma_address_pending = no_pending_address;
}

void fdc_save_state(Bytes& out) {
    snap_put_u32(out, 2);
    visit_chunk_fields(fdc, [&](auto field) { snap_put_u32(out, u32(field)); });
    snap_put_u32(out, ym.registers[ym_register::port_a]);
}

ChunkCommit fdc_load_state(ByteReader& in) {
    const auto version = i32(snap_get_u32(in));
    // Starts from the live state, since the register selection and the random generator are not in
    // the chunk and keep their values.
    FdcState state = fdc;
    visit_chunk_fields(state, [&]<typename Field>(Field& field) { field = Field(snap_get_u32(in)); });
    const u8 port_a = version >= 2 ? u8(snap_get_u32(in)) : ym.registers[ym_register::port_a];

    snap_check_range(i32(state.timing_state), 0, i32(FdcTimingState::next_sector));
    if (state.timing_state != FdcTimingState::idle) snap_check_time(state.completion_time);
    snap_check_range(state.dma_address, 0, address_mask);
    snap_check_range(state.dma_address_pending, no_pending_address, address_mask);
    snap_check_range(state.sector_count, 0, 0xFFFF);
    // A multiple read with a count of 0 leaves -1, so negative values are valid.
    snap_check_range(state.sectors_left, -0xFFFF, 0xFFFF);

    return [state, port_a] {
        fdc = state;
        ym.registers[ym_register::port_a] = port_a;
    };
}

}  // namespace mirvo
