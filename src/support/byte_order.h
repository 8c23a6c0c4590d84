// Numbers in memory and in files.
//
// Emulated memory holds 16-bit words in the host's order, so that the 68000's commonest access is a plain
// load. The ST byte at address A is therefore host byte A ^ 1.
#pragma once

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "support/failure.h"
#include "support/types.h"

namespace mirvo {

static_assert(std::endian::native == std::endian::little, "emulated memory needs a little-endian host");

/// A value in the host's order, at any alignment.
template <typename Value>
Value load_host(const void* where) {
    Value value;
    std::memcpy(&value, where, sizeof value);
    return value;
}

template <typename Value>
void store_host(void* where, Value value) {
    std::memcpy(where, &value, sizeof value);
}

/// A 68000 long in emulated memory: the high word first.
inline u32 load_st_long(const u8* where) { return std::rotl(load_host<u32>(where), 16); }
inline void store_st_long(u8* where, u32 value) { store_host(where, std::rotl(value, 16)); }

/// Stores bytes given in ST order at an even address of emulated memory.
inline void store_st_bytes(u8* destination, ByteView bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) destination[i ^ 1] = bytes[i];
}

inline u16 be16(ByteView bytes, std::size_t at) { return u16(bytes[at] << 8 | bytes[at + 1]); }
inline u32 be32(ByteView bytes, std::size_t at) { return u32(be16(bytes, at)) << 16 | be16(bytes, at + 2); }
inline u16 le16(ByteView bytes, std::size_t at) { return u16(bytes[at + 1] << 8 | bytes[at]); }
inline u32 le32(ByteView bytes, std::size_t at) { return u32(le16(bytes, at + 2)) << 16 | le16(bytes, at); }

/// The memory of an array, a vector or a string.
template <typename Container>
ByteView bytes_of(const Container& container) {
    return {reinterpret_cast<const u8*>(container.data()), container.size() * sizeof *container.data()};
}

inline std::string_view text_of(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline void put_bytes(Bytes& out, ByteView bytes) {
    out.resize(out.size() + bytes.size());
    std::ranges::copy(bytes, out.end() - std::ssize(bytes));
}
inline void put_text(Bytes& out, std::string_view text) { put_bytes(out, bytes_of(text)); }

inline void put_be16(Bytes& out, u32 value) {
    for (const unsigned number : {1, 0}) out.push_back(byte_of(value, number));
}
inline void put_be32(Bytes& out, u32 value) {
    for (const unsigned number : {3, 2, 1, 0}) out.push_back(byte_of(value, number));
}
inline void put_le16(Bytes& out, u32 value) {
    for (const unsigned number : {0, 1}) out.push_back(byte_of(value, number));
}
inline void put_le32(Bytes& out, u32 value) {
    for (const unsigned number : {0, 1, 2, 3}) out.push_back(byte_of(value, number));
}

/// Walks untrusted bytes. Asking for more than is left throws a Failure with the reason given.
class ByteReader {
public:
    explicit ByteReader(ByteView bytes, const char* reason = "The file is cut short.")
        : rest_(bytes), reason_(reason) {}

    bool at_end() const { return rest_.empty(); }

    ByteView take(std::size_t count) {
        require(count <= rest_.size(), reason_);
        const ByteView taken = rest_.first(count);
        rest_ = rest_.subspan(count);
        return taken;
    }

    u8 take_byte() { return take(1)[0]; }
    u16 take_be16() { return be16(take(2), 0); }

private:
    ByteView rest_;
    const char* reason_;
};

}  // namespace mirvo
