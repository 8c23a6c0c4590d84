// What the chips' register handlers have in common.
#pragma once

#include <array>

#include "support/types.h"

namespace mirvo {

/// Where in a chip's 256-byte page, and at which cycle, the processor reads or writes.
struct Access {
    u32 offset;
    i32 stamp;
};

/// A copy of one I/O page in the ST's byte order.
struct RegisterImage : std::array<u8, 256> {
    u16 word(unsigned offset) const { return u16((*this)[offset] << 8 | (*this)[offset + 1]); }
    u32 long_word(unsigned offset) const { return u32(word(offset)) << 16 | word(offset + 2); }

    void set_word(unsigned offset, u32 value) {
        (*this)[offset] = byte_of(value, 1);
        (*this)[offset + 1] = byte_of(value, 0);
    }
    void set_long_word(unsigned offset, u32 value) {
        set_word(offset, value >> 16);
        set_word(offset + 2, value);
    }
};

/// The ST spreads 24-bit addresses over three registers at odd offsets, high byte first. This gives the
/// number of the byte that `offset` holds.
constexpr unsigned address_byte(u32 offset, u32 high_offset) { return 2 - (offset - high_offset) / 2; }

}  // namespace mirvo
