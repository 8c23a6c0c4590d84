// MSA files: a header, then each track with its length, either as it is or with its runs packed.
#include <algorithm>

#include "floppy/formats.h"
#include "support/byte_order.h"

namespace mirvo {
namespace {

constexpr u8 run_marker = 0xE5;  // followed by the byte and a 16-bit count
constexpr std::ptrdiff_t run_size = 4;

// Appends exactly one track. A run that would go past the track's end is clipped there, so the
// next track starts at its proper place in the dump.
void unpack_track(ByteReader& file, Bytes& dump, std::size_t track_size) {
    for (const std::size_t end = dump.size() + track_size; dump.size() < end;) {
        const u8 byte = file.take_byte();
        if (byte != run_marker) {
            dump.push_back(byte);
            continue;
        }
        const u8 repeated = file.take_byte();
        dump.resize(std::min(dump.size() + file.take_be16(), end), repeated);
    }
}

Bytes packed(ByteView track) {
    Bytes out;
    for (auto at = track.begin(); at != track.end();) {
        const u8 byte = *at;
        const std::ptrdiff_t equal =
            std::find_if(at, track.end(), [&](u8 other) { return other != byte; }) - at;
        // A packed run takes 4 bytes, so it pays only from 5 equal bytes on: five zeros become E5
        // 00 00 05, four stay as they are. A marker byte in the data has to be written as a run
        // even when it stands alone, as E5 E5 00 01, or the decoder would take it for the start of
        // one.
        const std::ptrdiff_t count = equal > run_size ? equal : 1;
        if (count > 1 || byte == run_marker) {
            put_bytes(out, std::array{run_marker, byte});
            put_be16(out, count);
        } else {
            out.push_back(byte);
        }
        at += count;
    }
    return out;
}

}  // namespace

Disk disk_image_decode_msa(const Geometry& geometry, ByteView file) {
    ByteReader reader(file.subspan(msa_header_size));
    Bytes dump;
    while (std::ssize(dump) < geometry.size()) {
        // Nothing but the length tells the two forms apart: a full track's length means raw bytes.
        if (reader.take_be16() == geometry.track_size()) {
            put_bytes(dump, reader.take(geometry.track_size()));
        } else {
            unpack_track(reader, dump, geometry.track_size());
        }
    }
    return disk_from_dump(geometry, dump);
}

Bytes encode_msa(const Disk& disk) {
    const Geometry& geometry = disk.geometry;
    Bytes file;
    // Sides and tracks are stored as the highest number, not the count: 80 tracks give 79.
    for (const int value : {0x0E0F, geometry.sectors_per_track, geometry.sides - 1, 0, geometry.tracks - 1}) {
        put_be16(file, value);
    }
    const Bytes dump = dump_of(disk);
    for (i64 at = 0; at < geometry.size(); at += i64(geometry.track_size())) {
        const ByteView raw = ByteView(dump).subspan(at, geometry.track_size());
        const Bytes runs = packed(raw);
        // On a tie the raw track must win, because the decoder takes that length for raw data.
        // This is only a view, so `runs` and `dump` have to outlive it.
        const ByteView shorter = runs.size() < raw.size() ? runs : raw;
        put_be16(file, shorter.size());
        put_bytes(file, shorter);
    }
    return file;
}

}  // namespace mirvo
