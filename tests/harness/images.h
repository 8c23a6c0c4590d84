// Made-up data, disk images and archives, built without the code that reads them.
#pragma once

#include <string>

#include "support/byte_order.h"

namespace mirvo {

Bytes random_bytes(std::size_t size, u32 seed = 1);

/// Stretches of zeros, text, repeats and noise, as memory and disks hold them.
Bytes mixed_bytes(std::size_t size, u32 seed = 1);

/// Mixed data whose boot sector gives the geometry.
Bytes st_image(int sides, int tracks, int sectors);

/// Of each two tracks the first is stored raw, and the second with a run for every byte that needs one.
/// A track too long for its 16-bit length is always packed.
Bytes msa_image(ByteView dump, int sides, int tracks, int sectors);
Bytes dim_image(ByteView dump, int sides, int tracks, int sectors);

struct FdiTrack {
    u8 type;
    Bytes block;
};
Bytes fdi_image(int sides, const std::vector<FdiTrack>& tracks);

/// What WRITE TRACK is sent to make sectors 1 to `sectors`, each filled with `fill`.
Bytes raw_track(int sectors, u8 fill);

/// A raw Deflate stream, made by zlib.
Bytes deflated(ByteView data, int level = 6, int strategy = 0);

/// One local header with its data; an archive is several of these in a row.
Bytes zip_member(const std::string& name, ByteView data, bool deflate);

Bytes joined(std::initializer_list<ByteView> parts);

}  // namespace mirvo
