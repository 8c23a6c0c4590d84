/*
 * Turns the processor's state into a snapshot chunk and back. Loading reads the fields in the
 * order in which saving wrote them, but only into a copy; the live processor and breakpoint list
 * stay untouched until the returned commit runs.
 */
#include "cpu/core/chunk.h"

#include "cpu/core/breakpoints.h"
#include "cpu/core/cpu.h"

namespace mirvo {
namespace {

// What the chunk holds. The region lists, the reset hook and the core's own state stay as they are.
struct SavedProcessor {
    std::array<u32, 16> registers{};
    std::array<u8, 8> interrupts{};
    u32 asp = 0;
    u32 pc = 0;
    i32 odometer = 0;
    u16 sr = 0;
};

BreakpointList read_breakpoints(ByteReader& in) {
    BreakpointList list;
    // The count is signed, so one with its top bit set reads no entries. Entries beyond the
    // capacity are dropped but still read, which keeps the reader in step.
    for (auto left = i32(snap_get_u32(in)); left > 0; --left) {
        const u32 address = snap_get_u32(in);
        if (list.addresses.size() < BreakpointList::capacity) list.addresses.push_back(address);
    }
    return list;
}

}  // namespace

void save_chunk_cpu(Bytes& out) {
    snap_put_u32(out, 2);
    for (unsigned i = 0; i < 8; ++i) {
        for (const u32 value : {cpu.d(i), cpu.a(i), u32(cpu.interrupts[i])}) snap_put_u32(out, value);
    }
    for (const u32 value : {cpu.asp, cpu.pc, u32(cpu.odometer), u32(cpu.sr)}) snap_put_u32(out, value);
    snap_put_u32(out, breakpoint_list.addresses.size());
    for (const u32 address : breakpoint_list.addresses) snap_put_u32(out, address);
}

ChunkCommit load_chunk_cpu(ByteReader& in) {
    const auto version = i32(snap_get_u32(in));
    SavedProcessor saved;
    for (unsigned i = 0; i < 8; ++i) {
        saved.registers[i] = snap_get_u32(in);
        saved.registers[8 + i] = snap_get_u32(in);
        saved.interrupts[i] = u8(snap_get_u32(in));
    }
    saved.asp = snap_get_u32(in);
    saved.pc = snap_get_u32(in);
    saved.odometer = i32(snap_get_u32(in));
    saved.sr = u16(snap_get_u32(in));
    snap_check_range(saved.odometer, 0, max_cycle_count);

    // The capture reads the breakpoints now, not when the commit runs. A chunk older than version
    // 2 has none, and its commit empties the list.
    return [saved, breakpoints = version >= 2 ? read_breakpoints(in) : BreakpointList{}] {
        cpu.registers = saved.registers;
        cpu.interrupts = saved.interrupts;
        cpu.asp = saved.asp;
        cpu.pc = saved.pc;
        cpu.odometer = saved.odometer;
        cpu.sr = saved.sr;
        // Must follow the new status register, whose S bit picks the lists.
        cpu.select_maps();
        breakpoint_list = breakpoints;
        cpu_drop_prefetch();
    };
}

}  // namespace mirvo
