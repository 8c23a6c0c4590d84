/*
 * Works out from a file's first bytes and its size how the disk in it is laid out, then turns the
 * whole file into a disk. recognise_disk tries the strongest evidence first: a format's header,
 * then the boot sector's figures, then the size alone. Its layout goes to decode_disk, which
 * checks the geometry before it hands the file to the decoder for that format.
 */
#include "floppy/formats.h"

#include <algorithm>

#include "support/byte_order.h"

namespace mirvo {
namespace {

constexpr std::size_t dim_header_size = 32;

std::optional<DiskLayout> from_msa_header(ByteView start) {
    // Sides and tracks are stored one lower: 9, 1, 0 and 79 in the fields after the first word
    // give 9 sectors, 2 sides and 80 tracks.
    if (start.size() < msa_header_size || be16(start, 0) != 0x0E0F || be16(start, 6) != 0) return {};
    return {{DiskFormat::msa, {be16(start, 4) + 1, be16(start, 8) + 1, be16(start, 2)}}};
}

std::optional<DiskLayout> from_header(ByteView start) {
    if (text_of(start).starts_with("Formatted Disk Image file")) {
        return {{DiskFormat::fdi, {i8(start[0x90]) + 1, be16(start, 0x8E) + 1, 0}}};
    }
    const Geometry dim{le16(start, 14), le16(start, 12) + 1, le16(start, 8)};
    if (le16(start, 0) == 0x4242 && le16(start, 10) == 0 && dim.tracks <= 85 && dim.sectors_per_track <= 11 &&
        dim.sides <= 2) {
        return {{DiskFormat::dim, dim}};
    }
    return {};
}

std::optional<DiskLayout> from_boot_sector(ByteView boot, u64 file_size) {
    const int total = le16(boot, 0x13);
    const int sectors = le16(boot, 0x18);
    const int sides = le16(boot, 0x1A);
    // The figures count only if they match the file: 1440 sectors, 9 per track on 2 sides, give 80
    // tracks and need exactly 737,280 bytes.
    if (sectors < 9 || sectors > 11 || sides < 1 || sides > 2 || total > 1826 ||
        file_size != total * sector_size) {
        return {};
    }
    return {{DiskFormat::st, {sides, total / (sectors * sides), sectors}}};
}

std::optional<DiskLayout> from_size(u64 file_size) {
    if (file_size % sector_size != 0 || file_size > 0xE4400) return {};
    const auto total = int(file_size / sector_size);
    const int sides = total >= 913 ? 2 : 1;
    const int per_side = total / sides;

    std::optional<DiskLayout> layout;
    for (const int sectors : {11, 10, 9}) {
        if (per_side % sectors != 0) continue;
        const int tracks = per_side / sectors;
        const bool usual = tracks >= 80 && tracks <= 84;
        // 737,280 bytes make 720 sectors a side: 10 per track gives 72 tracks, kept as a fallback
        // until 9 gives 80, a usual count, and replaces it.
        if (!layout || usual) layout = {DiskFormat::st, {sides, tracks, sectors}};
        if (usual) break;
    }
    return layout;
}

}  // namespace

std::optional<DiskLayout> recognise_disk(ByteView start, u64 file_size) {
    // A freshly formatted disk can pack to less than a sector.
    if (const auto layout = from_msa_header(start)) return layout;
    // The checks below read at fixed offsets, as far in as 0x90, so they need a whole sector.
    if (start.size() < sector_size) return {};
    if (const auto layout = from_header(start)) return layout;
    if (const auto layout = from_boot_sector(start, file_size)) return layout;
    return from_size(file_size);
}

Disk decode_disk(const DiskLayout& layout, ByteView file) {
    const Geometry& geometry = layout.geometry;
    require(geometry.sides >= 0 && geometry.sides <= 2 && geometry.size() <= i64{max_image_size},
            "The image's geometry is impossible.");
    switch (layout.format) {
    case DiskFormat::msa: return disk_image_decode_msa(geometry, file);
    case DiskFormat::fdi: return disk_image_decode_fdi(geometry, file);
    case DiskFormat::dim: return disk_from_dump(geometry, file.subspan(dim_header_size));
    case DiskFormat::st: break;
    }
    return disk_from_dump(geometry, file);
}

}  // namespace mirvo
