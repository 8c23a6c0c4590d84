// The I/O space, 0xFF8000-0xFFFFFF. An access finds its chip by its 256-byte page, and then its handler by
// its offset in that page.
#pragma once

#include "support/types.h"

namespace mirvo {

constexpr u32 io_base = 0xFF8000;

/// The memory configuration register. It reads back, but the RAM size is a setting.
inline u8 mmu_config = 0;

u32 io_read_byte(u32 address, i32 stamp);
u32 io_read_word(u32 address, i32 stamp);
void io_write_byte(u32 address, u32 value, i32 stamp);
void io_write_word(u32 address, u32 value, i32 stamp);

}  // namespace mirvo
