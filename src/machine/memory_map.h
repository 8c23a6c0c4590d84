// What the processor finds at which address.
//
//   000000  RAM, readable up to the configured size and writable up to 4 MB
//   FA0000  cartridge
//   FC0000  ROM, or wherever the TOS image asks to be
//   FF8000  I/O
//
// Above 4 MB a read of an address that none of these covers raises a bus error.
#pragma once

#include "snapshot/stream.h"

namespace mirvo {

constexpr u32 cartridge_base = 0xFA0000;

/// Allocates the memory block, builds the region lists over it and hands them to the processor.
void memory_map_init();

/// 0 is 512 KB, 1 is 1 MB, and 2 and 3 are 2 MB.
void apply_ram_size(int index);

void map_rom(u32 base, u32 size);

/// Moves the 64 KB window in which the shifter watches the processor's writes.
void map_screen_window(u32 base);

// The "RAM!" snapshot chunk. Loading it also changes the RAM size setting.
void save_chunk_ram(Bytes& out);
ChunkCommit load_chunk_ram(ByteReader& in);

}  // namespace mirvo
