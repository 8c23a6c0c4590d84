/*
 * Reads a plain file and the members of a ZIP archive by the same path. open_entry() turns a local
 * header into `entry_`, from which the other methods work, and next_entry() looks for another
 * header right behind the packed data. Reading leaves `entry_` alone, so it can be repeated.
 */
#include "floppy/zip_stream.h"

#include <algorithm>
#include <array>

#include "floppy/inflate.h"
#include "support/byte_order.h"

namespace mirvo {
namespace {

constexpr u32 local_header_signature = 0x04034B50;
constexpr std::size_t local_header_size = 30;
constexpr u16 stored = 0;
constexpr u16 deflated = 8;
constexpr std::size_t input_piece_size = 8192;

constexpr const char* cut_short = "The file is cut short.";

u32 crc32_of(ByteView bytes) {
    static constexpr auto table = [] {
        std::array<u32, 256> entries{};
        for (u32 byte = 0; byte < entries.size(); ++byte) {
            u32& entry = entries[byte] = byte;
            for (int i = 0; i < 8; ++i) entry = entry >> 1 ^ (bit(entry, 0) ? 0xEDB88320 : 0);
        }
        return entries;
    }();
    u32 crc = 0xFFFFFFFF;
    // The low byte selects the table entry because this CRC shifts to the right. For no bytes the
    // result is 0.
    for (const u8 byte : bytes) crc = table[u8(crc ^ byte)] ^ crc >> 8;
    return ~crc;
}

}  // namespace

ZipStream::ZipStream(const Path& path) : file_(File::open(path)) {
    // The entry's defaults, offset 0, no flags and method 0, let read() treat a plain file as a
    // stored member.
    if (!open_entry(0)) entry_.size = entry_.compressed_size = file_.size();
}

bool ZipStream::open_entry(u64 offset) {
    const Bytes header = file_.read(offset, local_header_size);
    // Near the end of the file the read comes back short. `entry_` then still describes the
    // previous member.
    if (header.size() < local_header_size || le32(header, 0) != local_header_signature) return false;
    const u16 name_length = le16(header, 26);
    entry_ = {.in_archive = true,
              .name = std::string(text_of(file_.read(offset + local_header_size, name_length))),
              .flags = le16(header, 6),
              .method = le16(header, 8),
              .crc = le32(header, 14),
              .data_offset = offset + local_header_size + name_length + le16(header, 28),
              .compressed_size = le32(header, 18),
              .size = le32(header, 22)};
    return true;
}

bool ZipStream::next_entry() {
    // An entry without a name gives false too, but has replaced `entry_` by then.
    return open_entry(entry_.data_offset + entry_.compressed_size) && !entry_.name.empty();
}

Bytes ZipStream::read_start(std::size_t count) const { return read(std::min<u64>(count, size()), false); }

Bytes ZipStream::read_all() const {
    Bytes bytes = read(size(), true);
    require(!entry_.in_archive || crc32_of(bytes) == entry_.crc, "The archive's member fails its CRC check.");
    return bytes;
}

Bytes ZipStream::read(std::size_t count, bool to_the_end) const {
    require(!bit(entry_.flags, 0), "The archive's member is encrypted.");
    if (entry_.method == stored) {
        Bytes bytes = file_.read(entry_.data_offset, count);
        require(bytes.size() == count, cut_short);
        return bytes;
    }
    require(entry_.method == deflated, "The archive's member is packed by an unsupported method.");

    // The limit is the full size, not `count`, since a piece may unpack to more than was asked
    // for; the surplus is cut off at the end.
    Inflater inflater(size());
    // With `to_the_end`, feeding goes on after enough bytes are out, so that the stream's end can
    // be checked.
    for (u64 fed = 0; fed < entry_.compressed_size && (to_the_end || inflater.output().size() < count);) {
        const Bytes piece = file_.read(entry_.data_offset + fed,
                                       std::min<u64>(input_piece_size, entry_.compressed_size - fed));
        // Without this an empty piece would leave `fed` unchanged and the loop would not end.
        require(!piece.empty(), cut_short);
        inflater.feed(piece);
        fed += piece.size();
    }
    require(inflater.output().size() >= count && (!to_the_end || inflater.finished_cleanly()),
            "The compressed data is damaged.");
    return {inflater.output().begin(), inflater.output().begin() + std::ptrdiff_t(count)};
}

}  // namespace mirvo
