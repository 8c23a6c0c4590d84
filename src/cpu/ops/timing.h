// What instructions cost.
//
// The ST's bus serves the processor every 4 cycles, so an instruction of 4n + 2 cycles takes 4n + 4. Some
// pairs of such instructions fit the grid together. The first of a pair leaves a pairing credit that the
// second takes back, or, for a short branch, just its count in `last_cycles`.
//
// An access is stamped with what has been charged before it. Most instructions charge once, at their end;
// those whose writes raster code relies on charge a part first.
#pragma once

#include "cpu/core/opcode_table.h"
#include "cpu/ops/operands.h"

namespace mirvo::ops {

constexpr i32 on_grid(i32 cycles) { return (cycles + 3) & ~3; }

template <Size size>
constexpr i32 by_size(i32 byte_or_word, i32 long_word) {
    return size == Size::long_word ? long_word : byte_or_word;
}

/// The time to form an operand's address and read it.
template <Size size, Mode mode>
constexpr i32 operand_cycles = [] {
    constexpr std::array word_cycles{0, 0, 4, 4, 6, 8, 10, 8, 12, 8, 10, 4};
    return is_register(mode) ? 0 : word_cycles[int(mode)] + by_size<size>(0, 4);
}();

template <Mode mode>
constexpr i32 word_operand_cycles = operand_cycles<Size::word, mode>;

/// One read or write of an operand.
template <Size size>
constexpr i32 access_cycles = by_size<size>(4, 8);

/// An instruction that changes its one operand in memory.
template <Size size, Mode mode>
constexpr i32 modify_cycles = 4 + operand_cycles<size, mode> + access_cycles<size>;

/// What an instruction does to the pairing credit.
enum class Credit {
    usual,  ///< clears it if its own count fits the grid, else leaves it
    keep,
    clear,
    set,
};

inline void take_pairing_credit() { charge(-std::exchange(cpu_core.pairing_credit, 0)); }

/// Ends an instruction whose charges have all been made.
inline Next finish_charged(i32 nominal, Credit credit = Credit::usual) {
    if (credit == Credit::set) cpu_core.pairing_credit = 4;
    if (credit == Credit::clear || (credit == Credit::usual && nominal % 4 == 0)) cpu_core.pairing_credit = 0;
    cpu_core.last_cycles = nominal;
    return Next::dispatch;
}

/// Charges an instruction's whole count and ends it.
inline Next finish(i32 nominal, Credit credit = Credit::usual) {
    charge(on_grid(nominal));
    return finish_charged(nominal, credit);
}

}  // namespace mirvo::ops
