// The one block of host memory that holds RAM, ROM and the cartridge.
#pragma once

#include <array>
#include <memory>

#include "cpu/core/cpu.h"
#include "support/byte_order.h"

namespace mirvo {

constexpr u32 ram_area_size = 0x400000;
constexpr u32 ram_mask = ram_area_size - 1;
constexpr u32 rom_area_size = 0x40000;
constexpr u32 cartridge_area_size = 0x20000;

/// RAM 0-7 mirrors the ROM's reset vectors. Nothing that the emulated machine does may change them.
constexpr u32 reset_vectors_size = 8;

constexpr std::size_t memory_block_size = ram_area_size + rom_area_size + cartridge_area_size;
using StMemoryBlock = std::array<u8, memory_block_size + fetch_margin>;

inline std::unique_ptr<StMemoryBlock> st_memory_block;

/// The RAM that the processor can read. Writes reach the whole area whatever this is.
inline u32 ram_size_bytes = 0;

inline u8* host_ram() { return st_memory_block->data(); }
inline u8* host_rom() { return host_ram() + ram_area_size; }
inline u8* host_cartridge() { return host_rom() + rom_area_size; }

// Access for the chips, which wraps at the end of the RAM area. Word addresses are even.

inline u8 ram_read_byte(u32 address) { return host_ram()[(address & ram_mask) ^ 1]; }
inline u16 ram_read_word(u32 address) { return load_host<u16>(host_ram() + (address & ram_mask)); }

inline bool ram_is_writable(u32 address) { return (address & ram_mask) >= reset_vectors_size; }

inline void ram_write_byte(u32 address, u8 value) {
    if (ram_is_writable(address)) host_ram()[(address & ram_mask) ^ 1] = value;
}

inline void ram_write_word(u32 address, u16 value) {
    if (ram_is_writable(address)) store_host(host_ram() + (address & ram_mask), value);
}

}  // namespace mirvo
