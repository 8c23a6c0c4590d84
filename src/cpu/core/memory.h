// The processor's own accesses: data through the region lists, instruction words straight from the host.
//
// A bus or address error is entered inside the access, and the instruction then goes on: a faulting read
// yields 0 and a faulting write is dropped.
#pragma once

#include <array>
#include <utility>

#include "cpu/core/state.h"

namespace mirvo {

/// An operand size; the value is its length in bytes.
enum class Size { byte = 1, word = 2, long_word = 4 };

/// A read that needs more than a load: an odd address, a handler, the end of a region or no region.
/// `region` is the address's first_read_region().
template <Size size>
u32 cpu_mem_read_slowly(u32 address, const ReadRegion* region);

/// A write that needs more than one store. `region` is the address's first_write_region().
template <Size size>
void cpu_mem_write_slowly(u32 address, u32 value, const WriteRegion* region);

template <Size size>
u32 read_direct(const ReadRegion& region, u32 address) {
    const u32 offset = address - region.low;
    if constexpr (size == Size::byte) return region.user[offset ^ 1];
    if constexpr (size == Size::word) return load_host<u16>(region.user + offset);
    return load_st_long(region.user + offset);
}

template <Size size>
void write_direct(const WriteRegion& region, u32 address, u32 value) {
    const u32 offset = address - region.low;
    if constexpr (size == Size::byte) region.user[offset ^ 1] = u8(value);
    if constexpr (size == Size::word) store_host(region.user + offset, u16(value));
    if constexpr (size == Size::long_word) store_st_long(region.user + offset, value);
}

template <Size size>
constexpr bool is_misaligned(u32 address) {
    return size != Size::byte && bit(address, 0);
}

/// Whether the second word of a long lies past the end of the region that holds the first.
template <Size size, typename Region>
bool straddles(const Region& region, u32 address) {
    return size == Size::long_word && address + 2 > region.high;
}

template <Size size>
const ReadRegion* read_map() {
    return size == Size::byte ? cpu.maps.read_byte_map : cpu.maps.read_word_map;
}

template <Size size>
const WriteRegion* write_map() {
    return size == Size::byte ? cpu.maps.write_byte_map : cpu.maps.write_word_map;
}

// The first region that covers the address, or null. The fast paths hand theirs to the slow routines, since
// looking it up has no effect of its own and need not be done twice.
template <Size size>
const ReadRegion* first_read_region(u32 address) {
    return find_region(read_map<size>(), address & address_mask);
}

template <Size size>
const WriteRegion* first_write_region(u32 address) {
    return find_region(write_map<size>(), address & address_mask);
}

template <Size size>
[[gnu::always_inline]] inline u32 cpu_mem_read(u32 address) {
    const u32 bus_address = address & address_mask;
    const ReadRegion* region = first_read_region<size>(address);
    if (!region || region->handler || is_misaligned<size>(address) || straddles<size>(*region, bus_address))
        [[unlikely]] {
        return cpu_mem_read_slowly<size>(address, region);
    }
    return read_direct<size>(*region, bus_address);
}

/// `value` must have no bits set above the operand's size.
template <Size size>
[[gnu::always_inline]] inline void cpu_mem_write(u32 address, u32 value) {
    const u32 bus_address = address & address_mask;
    const WriteRegion* region = first_write_region<size>(address);
    if (!region || region->handler || is_misaligned<size>(address) || straddles<size>(*region, bus_address) ||
        find_region(region + 1, bus_address)) [[unlikely]] {
        cpu_mem_write_slowly<size>(address, value, region);
    } else {
        write_direct<size>(*region, bus_address, value);
    }
}

// A run of accesses to one block of memory, such as MOVEM's, can find its regions once for the whole block.

/// The one region that serves every word or long read from `address` to `address + length - 1`, if it is
/// direct and no region before it could take one of them; else null. The reads may then use read_direct().
const ReadRegion* sole_read_region(u32 address, u32 length);

/// The regions that take every word or long write from `address` to `address + length - 1`, in list order.
/// Found only when each region of the write list covers all of that block or none of it.
struct BlockWriteRegions {
    std::array<const WriteRegion*, 4> regions{};
    std::size_t count = 0;               ///< 0: not found, and each write looks its regions up
    const WriteRegion* plain = nullptr;  ///< the only region, if it is direct
};
BlockWriteRegions block_write_regions(u32 address, u32 length);

/// A write to an address of `block`, with the effect of cpu_mem_write() as long as the lists are those that
/// the block was found in. `block.count` must not be 0.
template <Size size>
void cpu_mem_write_block(const BlockWriteRegions& block, u32 address, u32 value);

/// Selects the fetch region of `pc`. If there is none, marks the failure and ends the slice.
void cpu_rebase_fetch(u32 pc);

/// Moves the PC to a computed address. An odd one raises nothing.
inline void cpu_jump(u32 target) {
    if (target < cpu_core.fetch_low || target > cpu_core.fetch_high) cpu_rebase_fetch(target);
    cpu_core.host_pc = target + cpu_core.fetch_base;
}

inline u16 fetch_word() {
    const auto word = load_host<u16>(host_pointer(cpu_core.host_pc));
    cpu_core.host_pc += 2;
    return word;
}

inline u32 fetch_long() {
    const u32 value = load_st_long(host_pointer(cpu_core.host_pc));
    cpu_core.host_pc += 4;
    return value;
}

/// Raises the bus error that a handler has asked for.
void cpu_raise_requested_bus_error();

/// Calls the machine with the cycle stamp of this moment, lending it the budget for its wait states.
/// Returns false if it asked for a bus error, which has then been entered.
template <typename Call>
[[gnu::always_inline]] inline bool call_machine(const Call& call) {
    CpuCoreState& core = cpu_core;
    core.io_cycle_counter = core.cycles_remaining - 1;
    call(cpu.odometer + (core.cycles_needed - core.cycles_leftover - core.cycles_remaining));
    core.cycles_remaining = std::exchange(core.io_cycle_counter, -1) + 1;

    const bool refused = core.bus_error_request;
    if (refused) cpu_raise_requested_bus_error();
    core.marks.io_access_marker = true;
    return !refused;
}

}  // namespace mirvo
