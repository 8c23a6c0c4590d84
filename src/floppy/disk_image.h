// A drive and the image file in it.
//
// The whole disk is held in memory. A changed ST or MSA file outside an archive is written back when it is
// ejected, unless its tracks are too long for MSA; changes to any other image last only until then.
#pragma once

#include <optional>
#include <string>

#include "board/time_base.h"
#include "floppy/formats.h"

namespace mirvo {

struct DiskImageInfo {
    DiskLayout layout;
    u64 file_size = 0;
    float percent = 100;  ///< the file's size against the disk's
    bool writable = false;
};

/// How long a disk that goes in covers the drive's write-protect sensor: half a second. While the drive is
/// empty, the sensor reads as covered all the time.
constexpr i32 disk_sliding_cycles = 4'000'000;

struct DiskImage {
    bool loaded = false;
    bool writable = false;
    bool dirty = false;
    std::string path;
    DiskLayout file_layout;  ///< as it was loaded
    Disk disk;
    std::string error_text;        ///< why the last insert failed
    i32 sliding_until = -max_lag;  ///< the cycle at which the disk that went in is past the sensor
};

/// The controller works on this drive, whichever the ST selects.
inline DiskImage drive_a;

// A path that runs through a ".zip" file names one of its members, in any letter case. The path of an
// archive itself stands for its first member.

/// What a file holds, or nothing if it is no disk image.
std::optional<DiskImageInfo> disk_image_probe(const std::string& path);

/// Ejects the drive's image and loads another, which slides past the write-protect sensor from the machine's
/// current cycle on. If that fails, the drive is empty.
bool disk_image_insert(DiskImage& drive, const std::string& path);

/// Writes a changed image back. If that fails, the user is told, and the changes go to a rescue file.
void disk_image_eject(DiskImage& drive);

/// Null if there is no such sector.
const Bytes* disk_image_read_sector(const DiskImage& drive, const SectorId& id);

/// False if there is no such sector of that size.
bool disk_image_write_sector(DiskImage& drive, const SectorId& id, ByteView data);

/// The bytes that pass the head in one turn.
constexpr std::size_t raw_track_size = 6250;

/// Takes the sectors out of what WRITE TRACK sends. The whole disk gets as many per track as this one has.
void disk_image_format_track(DiskImage& drive, int track, int side, ByteView raw_track);

}  // namespace mirvo
