// FDI files: a table of track descriptors, then a block per track that holds either plain sectors or the
// commands that build the track.
#include <optional>

#include "floppy/formats.h"
#include "support/byte_order.h"

namespace mirvo {
namespace {

constexpr std::size_t descriptors_offset = 0x98;
constexpr std::size_t blocks_offset = 0x200;
// (0x200 - 0x98) / 2 makes 180 two-byte descriptors, enough for 90 tracks on two sides.
constexpr int most_descriptors = (blocks_offset - descriptors_offset) / 2;
constexpr std::size_t block_unit = 256;

enum TrackType : u8 { nine_sectors = 3, ten_sectors = 4, command_coded = 0xE2 };

constexpr const char* no_end_of_track = "ERROR: End track command (FF) not found in FDI file";

std::size_t size_from_code(u8 code) {
    // Code 0 gives 128 bytes, 2 gives 512 and 6 gives 8192; the upper three bits are ignored.
    require((code & 31) <= 6, "A sector of the image is too large.");
    return std::size_t{128} << (code & 31);
}

// Builds one track from its block. An ID waits in id_ until the next data record makes a sector of
// it, so the order of the records matters; an ID followed by another ID is lost.
class TrackBuilder {
public:
    TrackBuilder(ByteView block, const char* if_short, int track, int side)
        : block_(block, if_short), track_(track), side_(side) {}

    // The block holds data alone, so nine sectors need 4608 bytes, or 18 block units.
    Track plain_sectors(int count) {
        for (int number = 1; number <= count; ++number) {
            standard_id(number);
            data(sector_size);
        }
        return sectors_;
    }

    Track run_commands() {
        constexpr u8 end_of_track = 0xFF;
        require(block_.take_byte() == 0, "Only MFM Track encoding supported.");
        for (u8 command = 0; (command = block_.take_byte()) != end_of_track;) run(command);
        // A block with nothing but gaps before its end mark is refused too.
        require(any_record_, no_end_of_track);
        return sectors_;
    }

private:
    void run(u8 command) {
        switch (command) {
        // Gaps and raw bits, which the controller never looks at.
        case 0x08:
        case 0x09: block_.take(2); break;
        case 0x0A:
        // The count is in bits and rounds up to whole bytes, so 9 bits take 2.
        case 0x0C: block_.take((block_.take_be16() + 7) / 8); break;
        case 0x0B:
        case 0x0D: block_.take((block_.take_be16() + 65543) / 3); break;

        case 0x13:
        case 0x14: full_id(); break;
        case 0x15:
        case 0x16: standard_id(block_.take_byte()); break;
        case 0x17:
        case 0x18: throw Failure("CRC error in sector !");
        case 0x19: data(sector_size); break;
        case 0x1A: data(size_from_code(block_.take_byte())); break;
        case 0x1B:
            data(size_from_code(block_.take_byte()));
            block_.take(2);  // its CRC
            break;
        case 0x1C:
            full_id();
            // The data record brings no size of its own here, so full_id has to set id_size_
            // first.
            data(id_size_);
            break;
        case 0x1D:
            standard_id(block_.take_byte());
            data(sector_size);
            break;
        // Commands below 0x20 that are not listed are skipped as single bytes.
        default: require(command < 0x20, "ERROR: Unknown command byte in FDI file !");
        }
    }

    void standard_id(int number) { set_id({track_, side_, number}, sector_size); }

    void full_id() {
        const ByteView field = block_.take(4);
        // The ID's own track, side and number are used, even where they differ from the track's
        // place on the disk.
        set_id({field[0], field[1] & 1, field[2]}, size_from_code(field[3]));
    }

    void set_id(const SectorId& id, std::size_t size) {
        id_ = id;
        id_size_ = size;
        any_record_ = true;
    }

    // The controller reads as many bytes as the ID field promises, and never finds data without one.
    void data(std::size_t size) {
        // Taken even without an ID, so that the reader stands at the next command.
        const ByteView bytes = block_.take(size);
        any_record_ = true;
        if (!id_) return;
        sectors_.push_back({*id_, Bytes(bytes.begin(), bytes.end())});
        // Cuts or zero-fills: an ID that promises 1024 bytes before a 512-byte record gives 512
        // bytes of data and 512 zeros.
        sectors_.back().data.resize(id_size_);
        id_.reset();
    }

    ByteReader block_;
    int track_;
    int side_;
    Track sectors_;
    std::optional<SectorId> id_;
    std::size_t id_size_ = 0;
    bool any_record_ = false;
};

Track decode_track(u8 type, ByteView block, int track, int side) {
    if (type == command_coded) return TrackBuilder(block, no_end_of_track, track, side).run_commands();
    require(type == nine_sectors || type == ten_sectors, "Unsupported FDI Track type.");
    return TrackBuilder(block, "A track of the image is cut short.", track, side)
        .plain_sectors(type == nine_sectors ? 9 : 10);
}

}  // namespace

Disk disk_image_decode_fdi(const Geometry& geometry, ByteView file) {
    // Keeps the descriptors within their table, which ends where the blocks begin. decode_disk has
    // already limited the sides to 2.
    require(geometry.sides >= 0 && geometry.tracks * geometry.sides <= most_descriptors,
            "The image's geometry is impossible.");
    ByteReader descriptors(file.subspan(descriptors_offset));
    ByteReader blocks(file.subspan(blocks_offset));
    // An ID field may promise a far larger sector than its data record brings, so a small file could
    // otherwise grow into a great deal of memory.
    const std::size_t most_kept = 2 * file.size();
    std::size_t kept = 0;
    Disk disk{geometry};
    disk.cylinders.resize(geometry.tracks);
    for (int track = 0; track < geometry.tracks; ++track) {
        for (int side = 0; side < geometry.sides; ++side) {
            // The type is taken in a statement of its own, because the length byte has to be read
            // after it. A length of 18 takes 18 * 256 = 4608 bytes, and the next track's block
            // starts right behind.
            const u8 type = descriptors.take_byte();
            Track& decoded = disk.cylinders[track][side] =
                decode_track(type, blocks.take(descriptors.take_byte() * block_unit), track, side);
            for (const Sector& sector : decoded) kept += sector.data.size();
            require(kept <= most_kept, "The image's sectors are larger than the file can hold.");
        }
    }
    return disk;
}

}  // namespace mirvo
