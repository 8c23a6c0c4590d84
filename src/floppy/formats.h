// The files that hold disks. Raw ST and DIM are sector dumps, the latter behind a header; MSA packs each
// track; FDI describes each track's own layout. A file that is damaged or too large throws a Failure.
#pragma once

#include <optional>

#include "floppy/disk.h"

namespace mirvo {

/// Neither a file nor the disk in it may be larger.
constexpr std::size_t max_image_size = 1 << 20;

constexpr std::size_t msa_header_size = 10;
/// A track's length is a 16-bit field, and a track stored as it is gives its whole size there.
constexpr std::size_t msa_most_track_size = 0xFFFF;

enum class DiskFormat { st, msa, dim, fdi };

struct DiskLayout {
    DiskFormat format = DiskFormat::st;
    Geometry geometry;
};

/// Recognises a file by its first sector and its size.
std::optional<DiskLayout> recognise_disk(ByteView start, u64 file_size);

Disk decode_disk(const DiskLayout& layout, ByteView file);

Disk disk_image_decode_msa(const Geometry& geometry, ByteView file);
Disk disk_image_decode_fdi(const Geometry& geometry, ByteView file);

Bytes encode_msa(const Disk& disk);

}  // namespace mirvo
