// Addressing modes: where an operand is, and how it is read and written.
#pragma once

#include <type_traits>

#include "cpu/core/memory.h"

namespace mirvo::ops {

/// In the order of the opcode's mode field; from `abs_word` on, of the register field of mode 7.
enum class Mode { dn, an, ind, postinc, predec, disp, index, abs_word, abs_long, pc_disp, pc_index, imm };

constexpr bool is_register(Mode mode) { return mode == Mode::dn || mode == Mode::an; }
constexpr bool is_memory(Mode mode) { return !is_register(mode) && mode != Mode::imm; }
constexpr bool is_indexed(Mode mode) { return mode == Mode::index || mode == Mode::pc_index; }
constexpr bool has_extension_words(Mode mode) { return mode >= Mode::disp; }

template <Size size>
constexpr unsigned bits_in = 8 * unsigned(size);
template <Size size>
constexpr u32 mask_of = 0xFFFFFFFF >> (32 - bits_in<size>);

/// The host's integers of an operand's size.
template <Size size>
using unsigned_of =
    std::conditional_t<size == Size::byte, u8, std::conditional_t<size == Size::word, u16, u32>>;
template <Size size>
using signed_of = std::make_signed_t<unsigned_of<size>>;

template <Size size>
constexpr bool sign_of(u32 value) {
    return signed_of<size>(value) < 0;
}

template <Size size>
constexpr i32 sign_extend(u32 value) {
    constexpr unsigned unused = 32 - bits_in<size>;
    return i32(value << unused) >> unused;
}

/// The register fields of an opcode: bits 2-0 and bits 11-9.
constexpr unsigned ry(u16 opcode) { return opcode & 7; }
constexpr unsigned rx(u16 opcode) { return opcode >> 9 & 7; }

/// Bits 11-9 as a count from 1 to 8.
constexpr unsigned quick_value(u16 opcode) { return ((rx(opcode) - 1) & 7) + 1; }

/// The number of bits set. std::popcount is a library call where the host has no instruction for it.
constexpr unsigned count_ones(u16 value) {
    const unsigned in_pairs = value - (value >> 1 & 0x5555U);
    const unsigned in_nibbles = (in_pairs & 0x3333U) + (in_pairs >> 2 & 0x3333U);
    const unsigned in_bytes = (in_nibbles + (in_nibbles >> 4)) & 0x0F0FU;
    return (in_bytes + (in_bytes >> 8)) & 0x1FU;
}

/// The index register plus the displacement of a brief extension word.
inline u32 cpu_brief_index() {
    const u16 word = fetch_word();
    const u32 index = cpu.registers[word >> 12];
    return (bit(word, 11) ? index : u32(i16(index))) + i8(word);
}

/// Moves an address register after an access. After a fault A7 stays at the exception's frame.
inline void step_register(unsigned number, u32 address) {
    if (cpu_core.marks.faulted && number == 7) [[unlikely]] {
        return;
    }
    cpu.a(number) = address;
}

/// Bytes keep the stack even.
template <Size size>
constexpr u32 step_of(unsigned number) {
    return size == Size::byte && number == 7 ? 2 : u32(size);
}

/// Forms a memory operand's address, reading its extension words. Changes no register.
template <Mode mode, Size size = Size::long_word>
u32 effective_address(unsigned number) {
    static_assert(is_memory(mode));
    if constexpr (mode == Mode::ind || mode == Mode::postinc) return cpu.a(number);
    if constexpr (mode == Mode::predec) return cpu.a(number) - step_of<size>(number);
    if constexpr (mode == Mode::abs_word) return i16(fetch_word());
    if constexpr (mode == Mode::abs_long) return fetch_long();

    const u32 base = mode == Mode::pc_disp || mode == Mode::pc_index ? current_pc() : cpu.a(number);
    return base + (is_indexed(mode) ? cpu_brief_index() : u32(i16(fetch_word())));
}

/// (An)+ and -(An) change their register only after the operand's last access.
template <Size size, Mode mode>
void step_after_access(unsigned number, u32 address) {
    if constexpr (mode == Mode::postinc) step_register(number, address + step_of<size>(number));
    if constexpr (mode == Mode::predec) step_register(number, address);
}

template <Size size>
u32 immediate() {
    return size == Size::long_word ? fetch_long() : fetch_word() & mask_of<size>;
}

/// Reads an operand. All values passed around here have no bits set above their size.
template <Size size, Mode mode>
[[gnu::always_inline]] inline u32 load(unsigned number) {
    if constexpr (mode == Mode::imm) {
        return immediate<size>();
    } else if constexpr (is_register(mode)) {
        return (mode == Mode::dn ? cpu.d(number) : cpu.a(number)) & mask_of<size>;
    } else {
        const u32 address = effective_address<mode, size>(number);
        const u32 value = cpu_mem_read<size>(address);
        step_after_access<size, mode>(number, address);
        return value;
    }
}

template <Size size, Mode mode>
[[gnu::always_inline]] inline void store(unsigned number, u32 value) {
    if constexpr (mode == Mode::dn) {
        cpu.d(number) = (cpu.d(number) & ~mask_of<size>) | value;
    } else {
        const u32 address = effective_address<mode, size>(number);
        cpu_mem_write<size>(address, value);
        step_after_access<size, mode>(number, address);
    }
}

/// Reads an operand and writes `change(value)` back, with nothing charged in between.
template <Size size, Mode mode, typename Change>
[[gnu::always_inline]] inline void modify(unsigned number, const Change& change) {
    if constexpr (mode == Mode::dn) {
        store<size, mode>(number, change(load<size, mode>(number)));
    } else {
        const u32 address = effective_address<mode, size>(number);
        cpu_mem_write<size>(address, change(cpu_mem_read<size>(address)));
        step_after_access<size, mode>(number, address);
    }
}

inline void push_long(u32 value) { store<Size::long_word, Mode::predec>(7, value); }

template <Size size>
u32 pop() {
    return load<size, Mode::postinc>(7);
}

}  // namespace mirvo::ops
