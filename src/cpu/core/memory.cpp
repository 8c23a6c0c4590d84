/*
 * Carries out memory accesses that may need a handler, a split or an exception. A read is served
 * by the one region its caller looked up, while a write goes to each region that covers it; an
 * uncovered read gives all ones, but an uncovered write raises a bus error. The block functions
 * look up a whole range once, so that the accesses within it need no lookup of their own. The
 * fault address is noted before an access can fault, because the exception frame stacks it.
 */
#include "cpu/core/memory.h"

#include "cpu/core/exceptions.h"

namespace mirvo {
namespace {

// The shift is done in 64 bits because a long word shifts by 32, which a 32-bit operand does not
// allow.
template <Size size>
constexpr u32 all_ones = u32((u64{1} << 8 * int(size)) - 1);

// The second word of a long follows the first by one bus cycle.
constexpr i32 second_word_delay = 4;

template <Size size>
u32 read_region(const ReadRegion& region, u32 address) {
    if (!region.handler) return read_direct<size>(region, address);
    u32 value = 0;
    const bool accepted = call_machine([&](i32 stamp) {
        value = region.handler(address, stamp);
        if constexpr (size == Size::long_word) {
            // Set between the two calls, so that the handler sees the second word as a later
            // access of the same instruction.
            cpu_core.marks.io_access_marker = true;
            // The cast keeps stray upper bits of the second result out of the first word: 0x1234
            // and then 0x5678 give 0x12345678.
            value = value << 16 | u16(region.handler(address + 2, stamp + second_word_delay));
        }
    });
    return accepted ? value & all_ones<size> : 0;
}

template <Size size>
[[gnu::always_inline]] inline void write_region(const WriteRegion& region, u32 address, u32 value) {
    if (!region.handler) return write_direct<size>(region, address, value);
    call_machine([&](i32 stamp) {
        if constexpr (size == Size::long_word) {
            region.handler(address, value >> 16, stamp);
            cpu_core.marks.io_access_marker = true;
            region.handler(address + 2, u16(value), stamp + second_word_delay);
        } else {
            region.handler(address, value, stamp);
        }
    });
}

// Hands a write to every region from `region` on that covers it, and tells whether any did. The second
// word of a long looks its regions up afresh, after the first word's exceptions have chosen the lists.
template <Size size>
bool write_covering_regions(u32 address, u32 value, const WriteRegion* region) {
    cpu_core.access_address = address;
    const u32 bus_address = address & address_mask;
    bool taken = false;
    for (; region; region = find_region(region + 1, bus_address)) {
        if constexpr (size == Size::long_word) {
            // A region that ends after the first word gets only that word. A long at 0x0FFFFE in a
            // region that ends at 0x0FFFFF sends its second word to whatever covers 0x100000.
            if (straddles<size>(*region, bus_address)) {
                write_region<Size::word>(*region, bus_address, value >> 16);
                write_covering_regions<Size::word>(address + 2, u16(value),
                                                   first_write_region<Size::word>(address + 2));
                return true;
            }
        }
        write_region<size>(*region, bus_address, value);
        taken = true;
    }
    // With the first word uncovered, the second may still find a region, so a long fails only if
    // neither word does.
    if constexpr (size == Size::long_word) {
        if (!taken) {
            return write_covering_regions<Size::word>(address + 2, u16(value),
                                                      first_write_region<Size::word>(address + 2));
        }
    }
    return taken;
}

// The bus addresses of a block's first and last bytes. Only an even block that stays below the end of the
// address space can be looked up as a whole.
struct BlockBounds {
    u32 first;
    u32 last;
    bool usable;
};

BlockBounds bounds_of(u32 address, u32 length) {
    const u32 first = address & address_mask;
    // A length of 0 makes this wrong, hence the separate test below. Four bytes from 0xFFFFFE end
    // at 0x1000001, above the mask, so that block is not usable.
    const u32 last = first + length - 1;
    return {first, last, length != 0 && !is_misaligned<Size::word>(address) && last <= address_mask};
}

}  // namespace

// Only the regions before the first that covers the block could take one of its reads instead.
const ReadRegion* sole_read_region(u32 address, u32 length) {
    const auto [first, last, usable] = bounds_of(address, length);
    if (!usable) return nullptr;
    const ReadRegion* list = read_map<Size::word>();
    const ReadRegion* region = find_region(list, first);
    if (!region || region->handler || region->high < last) return nullptr;
    for (const ReadRegion* other = list; other != region; ++other) {
        // Two inclusive ranges overlap if each starts no later than the other ends. For a block
        // 0x100-0x10F, an earlier region 0x108-0x1FF would take the reads from 0x108 on, so the
        // block has no sole region.
        if (other->low <= last && other->high >= first) return nullptr;
    }
    return region;
}

// One result object, which the caller's own becomes: copying it would read what was just stored.
BlockWriteRegions block_write_regions(u32 address, u32 length) {
    BlockWriteRegions block;
    const auto [first, last, usable] = bounds_of(address, length);
    if (!usable) return block;
    for (const WriteRegion* region = write_map<Size::word>(); region->low != end_of_list; ++region) {
        if (region->low > last || region->high < first) continue;
        // A region that covers only part of the block, or one too many for the array, resets the
        // count to 0, which tells the caller that the block cannot be written as a whole.
        if (region->low > first || region->high < last || block.count == block.regions.size()) {
            block.count = 0;
            return block;
        }
        block.regions[block.count++] = region;
    }
    if (block.count == 1 && !block.regions[0]->handler) block.plain = block.regions[0];
    return block;
}

// Writes to the regions in list order, as single writes do. Nothing here tests alignment or
// bounds, so the access must lie wholly within the block that was looked up. With a count of 0 it
// stores nothing and raises no bus error.
template <Size size>
void cpu_mem_write_block(const BlockWriteRegions& block, u32 address, u32 value) {
    cpu_core.access_address = address;
    const u32 bus_address = address & address_mask;
    for (std::size_t i = 0; i < block.count; ++i) write_region<size>(*block.regions[i], bus_address, value);
}

// The template's body is visible only in this source file, so other files can link to just the
// sizes instantiated here.
template void cpu_mem_write_block<Size::word>(const BlockWriteRegions&, u32, u32);
template void cpu_mem_write_block<Size::long_word>(const BlockWriteRegions&, u32, u32);

template <Size size>
u32 cpu_mem_read_slowly(u32 address, const ReadRegion* region) {
    cpu_core.access_address = address;
    // Alignment comes before the region test, so an odd word address faults even where nothing is
    // mapped.
    if (is_misaligned<size>(address)) {
        cpu_group0_exception(Vector::address_error);
        return 0;
    }
    const u32 bus_address = address & address_mask;
    if (!region) return all_ones<size>;
    if (!straddles<size>(*region, bus_address)) return read_region<size>(*region, bus_address);

    // Read in a statement of its own because the operands of | have no fixed order. The second
    // word's lookup must come after it, since an exception in the first read can change the lists.
    const u32 high_word = read_region<Size::word>(*region, bus_address);
    return high_word << 16 |
           cpu_mem_read_slowly<Size::word>(address + 2, first_read_region<Size::word>(address + 2));
}

template <Size size>
void cpu_mem_write_slowly(u32 address, u32 value, const WriteRegion* region) {
    if (is_misaligned<size>(address)) {
        // Needed in this branch only; otherwise write_covering_regions notes the address.
        cpu_core.access_address = address;
        cpu_group0_exception(Vector::address_error);
    } else if (!write_covering_regions<size>(address, value, region)) {
        cpu_group0_exception(Vector::bus_error);
    }
}

template u32 cpu_mem_read_slowly<Size::byte>(u32, const ReadRegion*);
template u32 cpu_mem_read_slowly<Size::word>(u32, const ReadRegion*);
template u32 cpu_mem_read_slowly<Size::long_word>(u32, const ReadRegion*);
template void cpu_mem_write_slowly<Size::byte>(u32, u32, const WriteRegion*);
template void cpu_mem_write_slowly<Size::word>(u32, u32, const WriteRegion*);
template void cpu_mem_write_slowly<Size::long_word>(u32, u32, const WriteRegion*);

void cpu_raise_requested_bus_error() {
    // Cleared first, because stacking the frame writes memory and may itself reach handlers.
    cpu_core.bus_error_request = false;
    cpu_group0_exception(Vector::bus_error);
}

void cpu_rebase_fetch(u32 pc) {
    CpuCoreState& core = cpu_core;
    if (const FetchRegion* region = find_region(cpu.maps.fetch_map, pc & address_mask)) {
        const u32 top_byte = pc & ~address_mask;
        core.fetch_low = region->low | top_byte;
        core.fetch_high = region->high | top_byte;
        // Adding the base to a full 32-bit PC cancels its top byte: for 0x01000400 the sum is the
        // region's offset plus 0x400.
        core.fetch_base = region->offset - top_byte;
        return;
    }
    // A low bound above the high one makes a window that no PC lies in.
    core.fetch_low = 0xFFFFFFFF;
    core.fetch_high = 0;
    core.fetch_base = 0;
    core.fetch_failed = true;
    // Ends the slice but keeps the count of cycles used, which is needed minus remaining: 100 and
    // 40 become 0 and -60, and both give 60.
    core.cycles_remaining -= std::exchange(core.cycles_needed, 0);
}

}  // namespace mirvo
