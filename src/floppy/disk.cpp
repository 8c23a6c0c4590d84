/*
 * Converts between a flat dump and sectors filed by track and side. for_each_sector() sets the one
 * order that reading, writing and reshaping share, so a dump that is long enough comes back from
 * dump_of() byte for byte, tail included.
 */
#include "floppy/disk.h"

#include <algorithm>
#include <utility>

#include "support/byte_order.h"

namespace mirvo {
namespace {

template <typename Visit>
void for_each_sector(const Geometry& geometry, const Visit& visit) {
    for (int track = 0; track < geometry.tracks; ++track) {
        for (int side = 0; side < geometry.sides; ++side) {
            for (int number = 1; number <= geometry.sectors_per_track; ++number) {
                visit(SectorId{track, side, number});
            }
        }
    }
}

}  // namespace

// The whole ID must match, so a sector whose ID names another place than the track it lies on is
// not found. On a regular disk, sectors numbered above the geometry's count are hidden too: after
// a reshape from 11 to 9, sectors 10 and 11 stay in memory but are neither found nor dumped.
const Sector* Disk::find(const SectorId& id) const {
    if (id.track < 0 || id.track >= geometry.tracks || id.side < 0 || id.side >= geometry.sides) {
        return nullptr;
    }
    if (geometry.sectors_per_track != 0 && id.number > geometry.sectors_per_track) return nullptr;
    const Track& track = cylinders[id.track][id.side];
    const auto sector = std::ranges::find(track, id, &Sector::id);
    return sector == track.end() ? nullptr : &*sector;
}

Sector* Disk::find(const SectorId& id) { return const_cast<Sector*>(std::as_const(*this).find(id)); }

void Disk::reshape(const Geometry& wanted) {
    if (wanted == geometry) return;
    // Set before the loop, because find() checks its bounds against the new geometry.
    geometry = wanted;
    cylinders.resize(geometry.tracks);
    tail.clear();
    for_each_sector(geometry, [&](const SectorId& id) {
        if (!find(id)) cylinders[id.track][id.side].push_back({id, Bytes(sector_size)});
    });
}

Disk disk_from_dump(const Geometry& geometry, ByteView dump) {
    Disk disk{geometry};
    disk.cylinders.resize(geometry.tracks);
    for_each_sector(geometry, [&](const SectorId& id) {
        // A dump of 700 bytes fills the first sector, gives the second 188 bytes followed by 324
        // zeros, and leaves the rest blank.
        const ByteView data = dump.first(std::min(dump.size(), sector_size));
        Bytes sector(sector_size);
        std::ranges::copy(data, sector.begin());
        disk.cylinders[id.track][id.side].push_back({id, std::move(sector)});
        dump = dump.subspan(data.size());
    });
    disk.tail.assign(dump.begin(), dump.end());
    return disk;
}

Bytes dump_of(const Disk& disk) {
    Bytes dump;
    // Needs a disk on which every sector that the geometry names is present.
    for_each_sector(disk.geometry, [&](const SectorId& id) { put_bytes(dump, disk.find(id)->data); });
    put_bytes(dump, disk.tail);
    return dump;
}

}  // namespace mirvo
