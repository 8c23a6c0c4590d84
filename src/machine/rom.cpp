/*
 * Loads TOS and cartridge images into their memory areas. A TOS image is read and checked in full
 * before any of it is installed, so a bad file leaves the mapped ROM alone.
 */
#include "machine/rom.h"

#include <algorithm>

#include "board/memory_block.h"
#include "machine/memory_map.h"

namespace mirvo {

TosImage rom_read(const std::string& path) {
    Bytes bytes = File::open(path).read(0, rom_area_size);
    require(bytes.size() >= rom_header_size, "The TOS image is shorter than its header.");
    const u32 base = be32(bytes, tos_base_offset);
    // The image's last byte must still be addressable: 0x30000 bytes at 0xFC0000 end at 0xFEFFFF,
    // which passes.
    require(base % 2 == 0 && base + bytes.size() - 1 <= address_mask,
            "The TOS image's base address is impossible.");
    return {path, base, std::move(bytes)};
}

void rom_install(const TosImage& image) {
    store_st_bytes(host_rom(), image.bytes);
    map_rom(image.base, image.bytes.size());
    // Must follow store_st_bytes, since it copies the vectors out of the ROM area.
    rom_copy_reset_vectors();
    tos = {true, image.path};
}

bool rom_load(const std::string& path) {
    tos.loaded = attempt(path, [&] { rom_install(rom_read(path)); });
    return tos.loaded;
}

void rom_copy_reset_vectors() { std::copy_n(host_rom(), reset_vectors_size, host_ram()); }

void cartridge_load(const std::string& path) {
    std::fill_n(host_cartridge(), cartridge_area_size, 0xFF);
    if (path.empty()) return;
    attempt(path, [&] { store_st_bytes(host_cartridge(), File::open(path).read(0, cartridge_area_size)); });
}

}  // namespace mirvo
