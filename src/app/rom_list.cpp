/*
 * Keeps the list of ROM images: recognises a file by its first bytes, gives it an id and tracks
 * which TOS and which cartridge are active. Each entry carries a copy of its header, so the
 * columns can be shown without opening the file again. The pointers handed out lead into the
 * list's vector, so adding or removing an entry can leave them dangling.
 */
#include "app/rom_list.h"

#include <optional>

#include "machine/memory_map.h"
#include "machine/rom.h"
#include "support/text.h"

namespace mirvo {
namespace {

template <typename Predicate>
const RomImageEntry* find_entry(const Predicate& predicate) {
    const auto entry = std::ranges::find_if(rom_list.entries, predicate);
    return entry == rom_list.entries.end() ? nullptr : &*entry;
}

// Reads the first four bytes, so the caller must supply at least that many.
std::optional<RomKind> kind_of(ByteView header) {
    // A TOS begins with a branch over its header.
    if (be16(header, 0) == 0x602E || be16(header, 0) == 0x601E) return RomKind::tos;
    if (be32(header, 0) == 0xFA52235F) return RomKind::diagnostic_cartridge;
    if (be32(header, 0) == 0xABCDEF42) return RomKind::application_cartridge;
    return {};
}

std::string country_of(u16 configuration) {
    constexpr std::array names{"USA",
                               "Germany",
                               "France",
                               "United Kingdom",
                               "Spain",
                               "Italy",
                               "Sweden",
                               "Switzerland - French)",
                               "Switzerland - German)",
                               "Turkey",
                               "Finland",
                               "Norway",
                               "Denmark",
                               "Saudi Arabia",
                               "Holland",
                               "Czechoslovakia",
                               "Hungary"};
    // Bit 0 is the video standard and the bits above it are the country. A value of 3 gives code 1
    // and a set bit 0, hence "Germany (PAL)". A code past the table leaves the name blank.
    const unsigned code = configuration >> 1;
    return text("%s (%s)", code < names.size() ? names[code] : "", bit(configuration, 0) ? "PAL" : "NTSC");
}

}  // namespace

const RomImageEntry* rom_list_add(const std::string& path) {
    if (path.empty() || rom_list_find_path(path)) return nullptr;
    Bytes header;
    attempt(path, [&] { header = File::open(path).read(0, rom_header_size); });
    // A short or unreadable file is filled up with zeros. That keeps the reads in kind_of and in
    // the columns within bounds, and a header of zeros matches no kind, so an unreadable file is
    // turned down below.
    header.resize(rom_header_size);

    const std::optional<RomKind> kind = kind_of(header);
    if (!kind) return nullptr;
    // The id is used up only once the file has been recognised, and removing an entry does not
    // give it back.
    rom_list.entries.push_back({.id = rom_list.next_id++, .kind = *kind, .path = path, .header = header});
    return &rom_list.entries.back();
}

void rom_list_remove(int id) {
    std::erase_if(rom_list.entries, [id](const RomImageEntry& entry) { return entry.id == id; });
}

// An id that is in no entry switches the cartridges off.
void rom_list_set_active(int id) {
    const RomImageEntry* chosen = rom_list_entry(id);
    const bool choosing_tos = chosen && chosen->is_tos();
    for (RomImageEntry& entry : rom_list.entries) {
        // Only entries of the chosen sort change, so picking a TOS leaves the cartridges alone.
        // Picking the active TOS again keeps it active, but picking the active cartridge again
        // switches it off. With an unknown id, choosing_tos is false and no id matches, so every
        // cartridge goes off and the TOS stays.
        if (entry.is_tos() == choosing_tos) entry.active = entry.id == id && (choosing_tos || !entry.active);
    }
}

const RomImageEntry* rom_list_entry(int id) {
    return find_entry([id](const RomImageEntry& entry) { return entry.id == id; });
}

const RomImageEntry* rom_list_find_path(const std::string& path) {
    // Ignoring case means that "TOS.IMG" and "tos.img" count as the same file, and rom_list_add
    // refuses the second.
    return find_entry([&](const RomImageEntry& entry) { return equal_ignoring_case(entry.path, path); });
}

const RomImageEntry* rom_list_active_tos() {
    return find_entry([](const RomImageEntry& entry) { return entry.active && entry.is_tos(); });
}

const RomImageEntry* rom_list_active_cartridge() {
    return find_entry([](const RomImageEntry& entry) { return entry.active && !entry.is_tos(); });
}

std::array<std::string, 7> rom_list_columns(const RomImageEntry& entry) {
    const std::string name = Path(entry.path).filename();
    const std::string active = entry.active ? "Yes" : "";
    if (!entry.is_tos()) {
        const char* type = entry.kind == RomKind::diagnostic_cartridge ? "Diagnostic" : "Application";
        // A cartridge has no TOS header to read, so the base is the fixed cartridge address and
        // version, date and country stay empty.
        return {name, type, text("$%X", cartridge_base), "", "", "", active};
    }
    const Bytes& header = entry.header;
    return {name,
            "TOS ROM",
            text("$%X", be32(header, tos_base_offset)),
            text("%X.%X", header[2], header[3]),
            text("%X/%X/%X%X", header[25], header[24], header[26], header[27]),
            country_of(be16(header, 28)),
            active};
}

}  // namespace mirvo
