// Filling the opcode table from bit patterns.
//
// A pattern gives the 16 bits of an opcode, most significant first; blanks are ignored. '0' and '1' are
// fixed. 'ss' is the size field and 'eeeeee' the effective-address field, for which one handler is made
// per value. Any other letter is a field that the handler decodes when it runs, unless the definition
// fixes it with with().
#pragma once

#include <string_view>
#include <utility>

#include "cpu/ops/timing.h"

namespace mirvo::ops {

class Pattern {
public:
    Pattern(const char* bits);  // implicit, so that a table row can be a plain string

    /// The pattern with `width` bits from bit `lowest` up fixed to `value`.
    Pattern with(unsigned lowest, unsigned width, unsigned value) const;
    Pattern with_size(Size size) const;
    Pattern with_mode(Mode mode) const;
    /// MOVE's destination: register in bits 11-9, mode in bits 8-6.
    Pattern with_destination(Mode mode) const;

    /// Sends every opcode that matches to `handler`.
    void assign(OpcodeHandler handler) const;

private:
    Pattern with_operand(Mode mode, unsigned mode_bit, unsigned register_bit) const;

    unsigned fixed_ = 0;
    unsigned value_ = 0;
};

/// A set of addressing modes, one bit each.
using Modes = unsigned;

template <typename... Members>
constexpr Modes modes(Members... members) {
    return ((1U << unsigned(members)) | ...);
}

constexpr unsigned mode_count = 12;
constexpr Modes any_mode = (1U << mode_count) - 1;
constexpr Modes data_modes = any_mode & ~modes(Mode::an);
constexpr Modes alterable = any_mode & ~modes(Mode::pc_disp, Mode::pc_index, Mode::imm);
constexpr Modes data_alterable = data_modes & alterable;
constexpr Modes memory_alterable = data_alterable & ~modes(Mode::dn);
constexpr Modes control_modes = data_modes & ~modes(Mode::dn, Mode::postinc, Mode::predec, Mode::imm);

/// There are no byte operations on address registers.
constexpr Modes modes_for(Size size, Modes allowed) {
    return size == Size::byte ? allowed & data_modes : allowed;
}

/// Calls `visit<0>()` to `visit<count - 1>()`.
template <unsigned count, typename Visit>
void for_each_index(const Visit& visit) {
    if constexpr (count > 0) {
        for_each_index<count - 1>(visit);
        visit.template operator()<count - 1>();
    }
}

template <Modes allowed, typename Visit>
void for_each_mode(const Visit& visit) {
    for_each_index<mode_count>([&]<unsigned mode>() {
        if constexpr (bit(allowed, mode)) visit.template operator()<Mode(mode)>();
    });
}

template <typename Visit>
void for_each_size(const Visit& visit) {
    for_each_index<3>([&]<unsigned power>() { visit.template operator()<Size(1 << power)>(); });
}

inline void define(const Pattern& pattern, OpcodeHandler handler) { pattern.assign(handler); }

/// One handler per addressing mode: `handler<mode>()` names it.
template <Modes allowed, typename Choose>
void define_modes(const Pattern& pattern, const Choose& handler) {
    for_each_mode<allowed>(
        [&]<Mode mode>() { pattern.with_mode(mode).assign(handler.template operator()<mode>()); });
}

/// One handler per size: `handler<size>()` names it.
template <typename Choose>
void define_sizes(const Pattern& pattern, const Choose& handler) {
    for_each_size([&]<Size size>() { pattern.with_size(size).assign(handler.template operator()<size>()); });
}

/// One handler per size and addressing mode: `handler<size, mode>()` names it.
template <Modes allowed, typename Choose>
void define_forms(const Pattern& pattern, const Choose& handler) {
    for_each_size([&]<Size size>() {
        for_each_mode<modes_for(size, allowed)>([&]<Mode mode>() {
            pattern.with_size(size).with_mode(mode).assign(handler.template operator()<size, mode>());
        });
    });
}

}  // namespace mirvo::ops
