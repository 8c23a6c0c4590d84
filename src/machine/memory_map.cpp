#include "machine/memory_map.h"

#include <algorithm>

#include "board/memory_block.h"
#include "board/settings.h"
#include "machine/io.h"
#include "video/shifter.h"

namespace mirvo {
namespace {

// Each list has room for its end record.
struct MemoryMapLists {
    std::array<FetchRegion, 4> fetch;
    std::array<ReadRegion, 6> read_byte;
    std::array<ReadRegion, 6> super_read_word;
    std::array<ReadRegion, 7> user_read_word;
    std::array<WriteRegion, 4> write_byte;
    std::array<WriteRegion, 4> write_word;
};

struct Layout {
    u32 rom_base = 0xFC0000;
    u32 rom_size = 0x30000;
};

MemoryMapLists lists;
Layout layout;

// User mode may not read words from the first vectors.
constexpr u32 protected_vectors_size = 16;

// The processor takes 0 from a read that faults; the debugger, which drops the fault, sees all ones.
u32 memory_bus_error(u32, i32) {
    cpu_request_bus_error();
    return 0xFFFF;
}

FetchRegion fetchable(const ReadRegion& region) {
    return {region.low, region.high, host_address(region.user) - region.low};
}

void build_read_lists() {
    const ReadRegion ram{0, ram_size_bytes - 1, nullptr, host_ram()};
    const ReadRegion user_ram{protected_vectors_size, ram.high, nullptr, host_ram() + protected_vectors_size};
    const ReadRegion vectors{0, protected_vectors_size - 1, memory_bus_error};
    const ReadRegion rom{layout.rom_base, layout.rom_base + layout.rom_size - 1, nullptr, host_rom()};
    const ReadRegion cartridge{cartridge_base, cartridge_base + cartridge_area_size - 1, nullptr,
                               host_cartridge()};
    const ReadRegion io_words{io_base, address_mask, io_read_word};
    // Nothing answers above the RAM area but ROM, cartridge and chips. Below it the memory controller does,
    // with all ones, past the RAM that is fitted.
    const ReadRegion absent{ram_area_size, address_mask, memory_bus_error};

    lists.fetch = {fetchable(ram), fetchable(rom), fetchable(cartridge)};
    lists.read_byte = {ram, rom, cartridge, {io_base, address_mask, io_read_byte}, absent};
    lists.super_read_word = {ram, rom, cartridge, io_words, absent};
    lists.user_read_word = {vectors, user_ram, rom, cartridge, io_words, absent};
}

std::array<WriteRegion, 4> write_list(MemoryWriteHandler screen, MemoryWriteHandler io) {
    return {{{reset_vectors_size, screen_window_size - 1, screen},
             {reset_vectors_size, ram_area_size - 1, nullptr, host_ram() + reset_vectors_size},
             {io_base, address_mask, io}}};
}

}  // namespace

void memory_map_init() {
    st_memory_block = std::make_unique<StMemoryBlock>();
    layout = {};
    apply_ram_size(settings.ram_size_index);
    lists.write_byte = write_list(screen_ram_write_byte, io_write_byte);
    lists.write_word = write_list(screen_ram_write_word, io_write_word);

    cpu.code_memory = {host_ram(), memory_block_size};
    cpu.super_maps = {lists.fetch.data(), lists.read_byte.data(), lists.super_read_word.data(),
                      lists.write_byte.data(), lists.write_word.data()};
    cpu.user_maps = cpu.super_maps;
    cpu.user_maps.read_word_map = lists.user_read_word.data();
}

void apply_ram_size(int index) {
    settings.ram_size_index = index & 3;
    ram_size_bytes = 0x80000 << std::min(settings.ram_size_index, 2);
    build_read_lists();
}

void map_rom(u32 base, u32 size) {
    layout = {base, size};
    build_read_lists();
}

// The window covers only RAM that may be written, so that a write to the reset vectors or past the end of
// RAM raises its bus error wherever the screen is.
void map_screen_window(u32 base) {
    for (WriteRegion* window : {lists.write_byte.data(), lists.write_word.data()}) {
        window->low = std::max(base, reset_vectors_size);
        window->high = std::min(base + screen_window_size, ram_area_size) - 1;
    }
}

void save_chunk_ram(Bytes& out) {
    snap_put_u32(out, 1);
    snap_put_u32(out, settings.ram_size_index);
    snap_put_packed(out, {host_ram(), ram_size_bytes});
}

ChunkCommit load_chunk_ram(ByteReader& in) {
    snap_get_u32(in);
    const auto size_index = i32(snap_get_u32(in));
    snap_check_range(size_index, 0, 3);
    return [size_index, contents = snap_get_packed(in, ram_area_size)] {
        apply_ram_size(size_index);
        std::ranges::copy(contents, host_ram());
        cpu_drop_prefetch();
    };
}

}  // namespace mirvo
