// The debugger's breakpoints. They live here because the processor's snapshot chunk carries them.
#pragma once

#include <algorithm>
#include <vector>

#include "cpu/core/regions.h"

namespace mirvo {

struct BreakpointList {
    static constexpr std::size_t capacity = 256;

    std::vector<u32> addresses;  ///< 24 bits each, in the order in which they were set

    bool contains(u32 address) const { return std::ranges::count(addresses, address & address_mask) != 0; }

    /// Removes the breakpoint, or sets it if there is room.
    void toggle(u32 address) {
        address &= address_mask;
        if (std::erase(addresses, address) == 0 && addresses.size() < capacity) addresses.push_back(address);
    }
};

inline BreakpointList breakpoint_list;

}  // namespace mirvo
