// A floppy disk in memory, whichever kind of file it came from.
#pragma once

#include <array>
#include <vector>

#include "support/types.h"

namespace mirvo {

constexpr std::size_t sector_size = 512;

struct Geometry {
    int sides = 0;
    int tracks = 0;
    int sectors_per_track = 0;  ///< 0 for a disk whose tracks each have their own layout

    std::size_t track_size() const { return sectors_per_track * sector_size; }
    i64 size() const { return i64{sides} * tracks * i64(track_size()); }
    bool operator==(const Geometry&) const = default;
};

/// What a sector's ID field says. On a protected disk it need not be the truth.
struct SectorId {
    int track = 0;
    int side = 0;
    int number = 0;

    bool operator==(const SectorId&) const = default;
};

struct Sector {
    SectorId id;
    Bytes data;
};

using Track = std::vector<Sector>;

struct Disk {
    Geometry geometry;
    std::vector<std::array<Track, 2>> cylinders;
    Bytes tail;  ///< what a raw file holds beyond its last whole track

    /// Null if the head cannot find the sector where `id` says it is.
    const Sector* find(const SectorId& id) const;
    Sector* find(const SectorId& id);

    /// Takes on a regular geometry. Sectors stay where they are, and missing ones are added, blank.
    void reshape(const Geometry& wanted);
};

/// A regular disk from its sectors in order: track 0 side 0, track 0 side 1, track 1 side 0 and so on.
/// A dump may hold only the tracks in use, as DIM files do: the sectors it is too short for are blank.
Disk disk_from_dump(const Geometry& geometry, ByteView dump);
Bytes dump_of(const Disk& disk);

}  // namespace mirvo
