#include "cpu/core/chunk.h"

#include "cpu/core/breakpoints.h"
#include "cpu/core/cpu.h"

namespace mirvo {
namespace {

BreakpointList read_breakpoints(ByteReader& in) {
    BreakpointList list;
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
    CpuContext context = cpu;
    for (unsigned i = 0; i < 8; ++i) {
        context.d(i) = snap_get_u32(in);
        context.a(i) = snap_get_u32(in);
        context.interrupts[i] = u8(snap_get_u32(in));
    }
    context.asp = snap_get_u32(in);
    context.pc = snap_get_u32(in);
    context.odometer = i32(snap_get_u32(in));
    context.sr = u16(snap_get_u32(in));
    context.select_maps();
    snap_check_range(context.odometer, 0, max_cycle_count);

    return [context, breakpoints = version >= 2 ? read_breakpoints(in) : BreakpointList{}] {
        cpu = context;
        breakpoint_list = breakpoints;
        cpu_drop_prefetch();
    };
}

}  // namespace mirvo
