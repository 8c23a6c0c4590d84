/*
 * Loads disk images, serves their sectors from memory and writes changed disks back. A path leads
 * through a ZipStream to a recognised layout and then to the decoded disk, and the layout is kept
 * because it decides the format for saving. Sector writes and formatting change only the memory
 * and mark the drive dirty. The file is written on ejecting, which inserting another image does
 * first; if that fails, a rescue file is tried.
 */
#include "floppy/disk_image.h"

#include <algorithm>
#include <map>

#include "cpu/core/cpu.h"
#include "floppy/zip_stream.h"
#include "host/host.h"
#include "support/byte_order.h"
#include "support/text.h"

namespace mirvo {
namespace {

constexpr int most_tracks = 84;
constexpr int most_sectors = 11;

ZipStream disk_image_open_file(const Path& path) {
    std::error_code error;
    const Path archive = path.parent_path();
    // In games.zip/disk.st the parent is the archive and the last part its member. A real
    // directory that happens to be called games.zip is told apart here.
    if (!ends_with_ignoring_case(archive.native(), ".zip") || is_directory(archive, error)) {
        return ZipStream(path);
    }

    ZipStream stream(archive);
    while (stream.entry_name().empty() ||
           !equal_ignoring_case(stream.entry_name(), path.filename().native())) {
        require(stream.next_entry(), "The archive has no member of that name.");
    }
    return stream;
}

// Probing passes only the first sector as `start` and loading the whole file, so the size is taken
// from the stream and not from `start`.
DiskImageInfo describe(const ZipStream& stream, ByteView start, const Path& path) {
    const std::optional<DiskLayout> layout = recognise_disk(start, stream.size());
    require(layout.has_value(), "Unknown image format.");
    DiskImageInfo info{*layout, stream.size()};
    const i64 disk_size = layout->geometry.size();
    // A disk without a regular layout has size 0 and gets no percentage. Otherwise 368640 bytes
    // for 2 sides of 80 tracks with 9 sectors, 737280 bytes in all, make 50.
    if (disk_size > 0) {
        info.percent = std::min(float(double(stream.size()) * 100 / double(disk_size)), 100.0F);
    }
    // An MSA file can be read with tracks too long to be written back.
    const bool can_write_back =
        layout->format == DiskFormat::st ||
        (layout->format == DiskFormat::msa && layout->geometry.track_size() <= msa_most_track_size);
    info.writable = !stream.is_zip_entry() && may_write(path) && can_write_back;
    return info;
}

DiskImage disk_image_load(const std::string& path) {
    const ZipStream stream = disk_image_open_file(path);
    // Checked before the contents are read into memory.
    require(stream.size() <= max_image_size, "The file is too large for a floppy disk image.");
    const Bytes file = stream.read_all();
    const DiskImageInfo info = describe(stream, file, path);
    return {.loaded = true,
            .writable = info.writable,
            .path = path,
            .file_layout = info.layout,
            .disk = decode_disk(info.layout, file)};
}

// A raw file has no header. Formatted to a shape that neither its boot sector nor its size gives away, it
// would come back scrambled or not at all.
bool fits_own_format(const DiskImage& drive) {
    if (drive.file_layout.format == DiskFormat::msa || drive.disk.geometry == drive.file_layout.geometry) {
        return true;
    }
    // The dump goes through the same recogniser as a file being loaded, and must come out with the
    // geometry it has now.
    const Bytes dump = dump_of(drive.disk);
    const std::optional<DiskLayout> layout = recognise_disk(dump, dump.size());
    return layout && layout->format == DiskFormat::st && layout->geometry == drive.disk.geometry;
}

Bytes encode(const Disk& disk, DiskFormat format) {
    return format == DiskFormat::msa ? encode_msa(disk) : dump_of(disk);
}

void disk_image_save(const DiskImage& drive) {
    // Checked before replace_file(), so a refusal leaves the existing file as it was.
    require(fits_own_format(drive), "A raw ST file cannot describe the way this disk has been formatted.");
    replace_file(drive.path, encode(drive.disk, drive.file_layout.format));
}

// Whatever stopped the write-back may hold for the image's whole directory, or its whole disk.
std::optional<std::string> write_rescue_file(const DiskImage& drive) {
    namespace fs = std::filesystem;
    // MSA is the way out for a shape that a raw file cannot describe.
    const DiskFormat format = fits_own_format(drive) ? drive.file_layout.format : DiskFormat::msa;
    const Path original = drive.path;
    std::error_code error;
    for (const Path& directory :
         {original.parent_path(), fs::current_path(error), fs::temp_directory_path(error)}) {
        const std::string path = first_unused_name([&](int number) {
            // For game.st and number 0 this gives game-rescue-1.st. Cutting the stem at 200 bytes
            // leaves room for the rest of the name.
            return directory / text("%.200s-rescue-%d.%s", original.stem().c_str(), number + 1,
                                    format == DiskFormat::msa ? "msa" : "st");
        });
        if (attempt(path, [&] { replace_file(path, encode(drive.disk, format)); })) return path;
    }
    return {};
}

void write_back(const DiskImage& drive) {
    if (attempt(drive.path, [&] { disk_image_save(drive); })) return;
    const std::optional<std::string> rescued = write_rescue_file(drive);
    const std::string outcome = rescued ? "The changed disk has been kept as\n" + *rescued
                                        : "No rescue file could be written either, so the changes are lost.";
    host.boxes->show("Disk Error", "Unable to write the changes back to\n" + drive.path + "\n\n" + outcome,
                     Icon::warning);
}

struct RawTrack {
    int highest_sector = 0;
    // The views point into the raw track, so they last only as long as its buffer.
    std::map<int, ByteView> data;  // by sector number
};

// Looks for three sync bytes followed by a mark. An ID field supplies the number for the data
// field after it. With the sync at 60, the mark is at 63, the ID at 64 to 67 with its number at
// 66, and the search goes on at 68.
RawTrack disk_image_parse_raw_track(ByteView raw) {
    constexpr std::array<u8, 3> sync{0xF5, 0xF5, 0xF5};
    constexpr u8 id_mark = 0xFE;
    constexpr u8 data_mark = 0xFB;
    constexpr std::size_t id_size = 4;

    RawTrack track;
    int number = -1;
    // Leaves at least one byte after the sync, so the mark can be read.
    for (std::size_t at = 0; at + sync.size() < raw.size();) {
        if (!std::ranges::equal(raw.subspan(at, sync.size()), sync)) {
            ++at;
            continue;
        }
        at += sync.size();
        const ByteView field = raw.subspan(at + 1);
        if (raw[at] == id_mark && field.size() >= id_size) {
            number = field[2];
            if (number <= most_sectors) track.highest_sector = std::max(track.highest_sector, number);
            at += 1 + id_size;
        } else if (raw[at] == data_mark && field.size() >= sector_size) {
            // The number is -1 until an ID has been seen, so data before the first ID is dropped.
            // If a number occurs twice, the later data wins.
            if (number >= 1 && number <= most_sectors) track.data[number] = field.first(sector_size);
            at += 1 + sector_size + 1;
        }
    }
    return track;
}

}  // namespace

std::optional<DiskImageInfo> disk_image_probe(const std::string& path) {
    try {
        const ZipStream stream = disk_image_open_file(path);
        return describe(stream, stream.read_start(sector_size), path);
    } catch (const Failure&) {
        return {};
    }
}

bool disk_image_insert(DiskImage& drive, const std::string& path) {
    // Comes first, so the old disk is written back and gone even if the new image cannot be
    // loaded.
    disk_image_eject(drive);
    try {
        require(path.size() >= 2, "No image is named.");
        // If loading throws, nothing is assigned, and the drive stays empty apart from the error
        // text.
        drive = disk_image_load(path);
        // Must follow the assignment above, which replaces the whole drive.
        drive.sliding_until = cpu.odometer + disk_sliding_cycles;
    } catch (const Failure& failure) {
        drive.error_text = failure.what();
    }
    return drive.loaded;
}

void disk_image_eject(DiskImage& drive) {
    if (drive.dirty) write_back(drive);
    // Clears the drive whether or not the write-back succeeded.
    drive = {};
}

// The result points into the drive's own data, so do not keep it across an eject or a format.
const Bytes* disk_image_read_sector(const DiskImage& drive, const SectorId& id) {
    const Sector* sector = drive.disk.find(id);
    return sector ? &sector->data : nullptr;
}

bool disk_image_write_sector(DiskImage& drive, const SectorId& id, ByteView data) {
    Sector* sector = drive.disk.find(id);
    // A sector never changes its size here; data of another length is refused.
    if (!sector || sector->data.size() != data.size()) return false;
    std::ranges::copy(data, sector->data.begin());
    // A read-only image accepts the write in memory, but is not marked dirty, so the change is
    // gone after ejecting.
    drive.dirty = drive.writable;
    return true;
}

void disk_image_format_track(DiskImage& drive, int track, int side, ByteView raw_track) {
    if (!drive.writable || track < 0 || track >= most_tracks) return;
    const RawTrack written = disk_image_parse_raw_track(raw_track);
    const Geometry& old = drive.disk.geometry;
    // Sides and tracks only grow, but the sector count of this one track becomes that of the whole
    // disk. Formatting track 80 with 10 sectors on a disk of 2 sides, 80 tracks and 9 sectors
    // gives 2, 81 and 10.
    const Geometry geometry{std::max(old.sides, side + 1), std::max(old.tracks, track + 1),
                            written.highest_sector};
    // A track without a usable ID, or a disk that would grow too large, changes nothing.
    if (written.highest_sector == 0 || geometry.size() > i64{max_image_size}) return;

    drive.disk.reshape(geometry);
    drive.dirty = true;
    // Comes after reshape(), which adds the sectors to be filled. A sector with an ID but no data
    // field keeps what it held, or stays blank if new.
    for (const auto& [number, data] : written.data) {
        disk_image_write_sector(drive, {track, side, number}, data);
    }
}

}  // namespace mirvo
