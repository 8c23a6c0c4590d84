// The fixed-width types that the whole program is written in.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace mirvo {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using i8 = std::int8_t;
using i16 = std::int16_t;
using i32 = std::int32_t;
using i64 = std::int64_t;

using Bytes = std::vector<u8>;
using ByteView = std::span<const u8>;

constexpr bool bit(u32 value, unsigned number) { return (value >> number & 1) != 0; }

/// Byte `number` of a value, 0 being the least significant.
constexpr u8 byte_of(u32 value, unsigned number) { return u8(value >> 8 * number); }

template <typename Integer>
constexpr void set_byte(Integer& value, unsigned number, u8 byte) {
    value = Integer((u32(value) & ~(0xFFU << 8 * number)) | u32(byte) << 8 * number);
}

/// Addition that wraps as a hardware counter does.
constexpr i32 wrapping_add(i32 a, i32 b) { return i32(u32(a) + u32(b)); }

}  // namespace mirvo
