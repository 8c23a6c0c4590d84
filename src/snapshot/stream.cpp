/*
 * Packs blocks with LZO and stores strings for chunk bodies, checking on the way back that a block
 * unpacks to just the size stored with it.
 */
#include "snapshot/stream.h"

#include <lzo/lzo1x.h>

namespace mirvo {
namespace {

void start_lzo() {
    static const bool usable = lzo_init() == LZO_E_OK;
    require(usable, "The LZO library does not work.");
}

}  // namespace

void snap_put_packed(Bytes& out, ByteView bytes) {
    start_lzo();
    // Whole `lzo_align_t` elements give the work memory its alignment, and the extra one makes up
    // for the division rounding down.
    std::vector<lzo_align_t> dictionary(LZO1X_1_MEM_COMPRESS / sizeof(lzo_align_t) + 1);
    Bytes packed(bytes.size() + bytes.size() / 16 + 67);  // LZO1X's worst case
    lzo_uint packed_size = 0;
    lzo1x_1_compress(bytes.data(), bytes.size(), packed.data(), &packed_size, dictionary.data());

    snap_put_u32(out, bytes.size());
    snap_put_u32(out, packed_size);
    snap_put_bytes(out, ByteView(packed).first(packed_size));
}

Bytes snap_get_packed(ByteReader& in, std::size_t capacity) {
    start_lzo();
    const u32 raw_size = snap_get_u32(in);
    const ByteView packed = in.take(snap_get_u32(in));
    // Checked before the buffer is allocated, so a damaged size cannot ask for a huge one.
    require(raw_size <= capacity, "A packed block is too large.");

    Bytes bytes(raw_size);
    // Goes in as the room in `bytes` and comes back as the length unpacked.
    lzo_uint size = raw_size;
    const int result = lzo1x_decompress_safe(packed.data(), packed.size(), bytes.data(), &size, nullptr);
    require(result == LZO_E_OK && size == raw_size, "A packed block is damaged.");
    return bytes;
}

void snap_put_string(Bytes& out, const std::string& value) {
    snap_put_u32(out, value.size() + 1);
    put_text(out, value);
    out.push_back(0);
}

std::string snap_get_string(ByteReader& in) {
    const std::string_view stored = text_of(in.take(snap_get_u32(in)));
    // Cuts at the first zero, or keeps the whole text if there is none.
    return std::string(stored.substr(0, stored.find('\0')));
}

}  // namespace mirvo
