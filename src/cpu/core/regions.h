// How memory is described to the processor: short lists of address ranges, in priority order.
//
// The machine owns the lists and may rewrite their records between slices.
#pragma once

#include <cstdint>

#include "support/types.h"

namespace mirvo {

/// A position in host memory. It is a number because a wild branch may take it anywhere.
using HostAddress = std::uintptr_t;

inline HostAddress host_address(const u8* pointer) { return reinterpret_cast<HostAddress>(pointer); }
inline u8* host_pointer(HostAddress address) {
    return reinterpret_cast<u8*>(address);  // NOLINT(performance-no-int-to-ptr)
}

/// The 68000 has 24 address lines.
constexpr u32 address_mask = 0xFFFFFF;

/// The `low` of a default-made record, which ends a list.
constexpr u32 end_of_list = 0xFFFFFFFF;

/// The instruction word at address A, from `low` to `high` inclusive, is at host address A + `offset`.
struct FetchRegion {
    u32 low = end_of_list;
    u32 high = end_of_list;
    HostAddress offset = 0;
};

/// Data from `low` to `high` inclusive: served by `handler` or, without one, stored at `user`.
template <typename Handler>
struct MemoryRegion {
    u32 low = end_of_list;
    u32 high = end_of_list;
    Handler handler = nullptr;
    u8* user = nullptr;
};

/// Handlers get the 24-bit address and the cycle of the access. A long access is two word calls.
using MemoryReadHandler = u32 (*)(u32 address, i32 stamp);
using MemoryWriteHandler = void (*)(u32 address, u32 value, i32 stamp);

/// A read is served by the first region that covers it, and yields all ones if none does.
using ReadRegion = MemoryRegion<MemoryReadHandler>;
/// A write reaches every region that covers it, and is a bus error if none does.
using WriteRegion = MemoryRegion<MemoryWriteHandler>;

/// The lists of one privilege mode.
struct RegionLists {
    const FetchRegion* fetch_map = nullptr;
    const ReadRegion* read_byte_map = nullptr;
    const ReadRegion* read_word_map = nullptr;
    const WriteRegion* write_byte_map = nullptr;
    const WriteRegion* write_word_map = nullptr;
};

/// The first record from `region` on that covers a 24-bit address, or null.
template <typename Region>
const Region* find_region(const Region* region, u32 address) {
    for (;; ++region) {
        // The end record starts above every address, so only such a record can be the end.
        if (address < region->low) {
            if (region->low == end_of_list) return nullptr;
        } else if (address <= region->high) {
            return region;
        }
    }
}

}  // namespace mirvo
