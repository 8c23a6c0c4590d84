// What a chunk's body is written and read with. Numbers are 32 bits wide and little-endian.
//
// A body is written to memory and read from memory, so writing cannot fail, and reading throws a Failure
// as soon as the body turns out short or damaged.
#pragma once

#include <algorithm>
#include <functional>
#include <string>

#include "support/byte_order.h"

namespace mirvo {

/// Puts a chunk that has been read and checked into the machine. It cannot fail.
using ChunkCommit = std::function<void()>;

inline void snap_put_u32(Bytes& out, u32 value) { put_le32(out, value); }
inline u32 snap_get_u32(ByteReader& in) { return le32(in.take(4), 0); }

inline void snap_put_bytes(Bytes& out, ByteView bytes) { put_bytes(out, bytes); }
inline void snap_get_bytes(ByteReader& in, std::span<u8> buffer) {
    std::ranges::copy(in.take(buffer.size()), buffer.begin());
}

/// Several 32-bit fields, given as pointers, so that saving and loading can share one list.
template <typename Pointers>
void snap_put_fields(Bytes& out, const Pointers& fields) {
    for (const auto* field : fields) snap_put_u32(out, *field);
}
template <typename Pointers>
void snap_get_fields(ByteReader& in, const Pointers& fields) {
    for (auto* field : fields) *field = snap_get_u32(in);
}

/// Raw size, packed size, then the bytes packed with LZO1X-1.
void snap_put_packed(Bytes& out, ByteView bytes);
Bytes snap_get_packed(ByteReader& in, std::size_t capacity);

/// The length, counting a terminating zero, then the text and that zero.
void snap_put_string(Bytes& out, const std::string& value);
std::string snap_get_string(ByteReader& in);

/// Refuses a stored value that the machine could never have held.
inline void snap_check_range(i64 value, i64 lowest, i64 highest) {
    require(value >= lowest && value <= highest, "The snapshot holds an impossible value.");
}

}  // namespace mirvo
