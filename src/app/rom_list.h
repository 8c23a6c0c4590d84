// The TOS and cartridge images that the user has added. At most one of each is active.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "support/types.h"

namespace mirvo {

enum class RomKind { tos, diagnostic_cartridge, application_cartridge };

struct RomImageEntry {
    bool active = false;
    int id = 0;  ///< never used twice in a run, but not the same in the next
    RomKind kind = RomKind::tos;
    std::string path;
    Bytes header;

    bool is_tos() const { return kind == RomKind::tos; }
};

struct RomImageList {
    int next_id = 0;
    std::vector<RomImageEntry> entries;  ///< the oldest first
};

inline RomImageList rom_list;

/// Null if the file is in the list already, cannot be read, or is no ROM image.
const RomImageEntry* rom_list_add(const std::string& path);
void rom_list_remove(int id);

/// Chooses a TOS, or switches a cartridge on or off.
void rom_list_set_active(int id);

// These give null if there is no such entry.
const RomImageEntry* rom_list_entry(int id);
const RomImageEntry* rom_list_find_path(const std::string& path);
const RomImageEntry* rom_list_active_tos();
const RomImageEntry* rom_list_active_cartridge();

/// File name, type, base, version, date, country and whether it is active.
std::array<std::string, 7> rom_list_columns(const RomImageEntry& entry);

}  // namespace mirvo
