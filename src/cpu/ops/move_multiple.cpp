// MOVEM and MOVEP.
#include <bit>

#include "cpu/ops/families.h"
#include "cpu/ops/patterns.h"

namespace mirvo::ops {
namespace {

// MOVEM's count before the registers; forming the address overlaps with reading the mask.
template <Mode mode>
constexpr i32 movem_cycles = 8 + (has_extension_words(mode) ? word_operand_cycles<mode> - 4 : 0);

// Visits the set bits from the lowest up; mask & (mask - 1) clears the one just visited. A mask of
// 0b0101 gives 0 and then 2, and an empty mask gives no call.
template <typename Visit>
void for_each_bit(unsigned mask, const Visit& visit) {
    for (; mask != 0; mask &= mask - 1) visit(std::countr_zero(mask));
}

template <Size size>
u32 block_length(u16 mask) {
    // A Size converts to its number of bytes, so a mask of 0x00FF takes 16 bytes as words and 32
    // as long words.
    return u32(size) * count_ones(mask);
}

// A block that one plain region serves needs no look-up for each register read. `block` is that region, or
// null.
template <Size size>
u32 read_register(const ReadRegion* block, u32 address) {
    return block ? read_direct<size>(*block, address & address_mask) : cpu_mem_read<size>(address);
}

// A write to a plain region cannot fail. After a bus error the lists may have been switched, and then each
// register looks its regions up again.
template <Size size>
[[gnu::always_inline]] inline void write_register(const BlockWriteRegions& block, u32 address, u32 value) {
    // Callers pass the whole register, so the bits above the operand's size are cut off here,
    // before any of the three ways of writing.
    value &= mask_of<size>;
    if (block.plain) return write_direct<size>(*block.plain, address & address_mask, value);
    if (block.count != 0 && !cpu_core.marks.faulted) return cpu_mem_write_block<size>(block, address, value);
    cpu_mem_write<size>(address, value);
}

template <Size size, Mode mode>
Next op_movem_to_memory(u16 opcode) {
    // The mask word directly follows the opcode, so it must be fetched before effective_address
    // reads any extension words.
    const u16 mask = fetch_word();
    const u32 length = block_length<size>(mask);
    if constexpr (mode == Mode::predec) {
        u32 address = cpu.a(ry(opcode));
        // The registers fill the block from the top down. It therefore ends at the starting
        // address, and its regions are looked up from its lowest byte.
        const BlockWriteRegions block = block_write_regions(address - length, length);
        for_each_bit(mask, [&](int number) {
            address -= u32(size);
            charge(access_cycles<size>);
            // In this mode the mask is reversed: bit 0 stands for register 15 and bit 15 for
            // register 0. With the address register at 0x1000, word size and mask 0x8001, register
            // 15 goes to 0xFFE and then register 0 to 0xFFC.
            write_register<size>(block, address, cpu.registers[15 - number]);
        });
        // The address register changes only now, so if it is in the list itself, its starting
        // value is what gets stored.
        step_register(ry(opcode), address);
    } else {
        u32 address = effective_address<mode>(ry(opcode));
        const BlockWriteRegions block = block_write_regions(address, length);
        for_each_bit(mask, [&](int number) {
            write_register<size>(block, address, cpu.registers[number]);
            address += u32(size);
            charge(access_cycles<size>);
        });
    }
    return finish(movem_cycles<mode>);
}

template <Size size, Mode mode>
Next op_movem_to_registers(u16 opcode) {
    const u16 mask = fetch_word();
    u32 address = effective_address<mode>(ry(opcode));
    const ReadRegion* block = sole_read_region(address, block_length<size>(mask));
    for_each_bit(mask, [&](int number) {
        // Words fill all 32 bits, in data registers too: 0x8000 becomes 0xFFFF8000. The running
        // address is a local copy, so loading the base register does not disturb the reads that
        // follow.
        cpu.registers[number] = sign_extend<size>(read_register<size>(block, address));
        address += u32(size);
        charge(access_cycles<size>);
    });
    // Runs after the loop so that the final address replaces whatever the list loaded into the
    // base register.
    if constexpr (mode == Mode::postinc) step_register(ry(opcode), address);
    return finish(movem_cycles<mode> + 4);
}

template <Size size>
Next op_movep_to_register(u16 opcode) {
    const u32 address = effective_address<Mode::disp>(ry(opcode));
    u32 value = 0;
    for (u32 lane = 0; lane < u32(size); ++lane) {
        // The bytes lie at every second address, the most significant first. A long word at 0x100
        // comes from 0x100, 0x102, 0x104 and 0x106.
        value = value << 8 | cpu_mem_read<Size::byte>(address + 2 * lane);
    }
    // The word form replaces only the low half of the register.
    store<size, Mode::dn>(rx(opcode), value);
    return finish(by_size<size>(16, 24));
}

template <Size size>
Next op_movep_to_memory(u16 opcode) {
    const u32 address = effective_address<Mode::disp>(ry(opcode));
    for (u32 lane = 0; lane < u32(size); ++lane) {
        // Lane 0 has to carry the most significant byte, so the byte number runs down: 3, 2, 1, 0
        // for a long word and 1, 0 for a word.
        cpu_mem_write<Size::byte>(address + 2 * lane, byte_of(cpu.d(rx(opcode)), u32(size) - 1 - lane));
    }
    return finish(by_size<size>(16, 24));
}

template <Size size>
void define_size() {
    // These instructions have a single size bit, bit 6, where 1 means long word; with_size would
    // fix two bits.
    const auto sized = [](const Pattern& pattern) { return pattern.with(6, 1, size == Size::long_word); };
    // Storing allows -(An) but not (An)+ or PC-relative modes. Loading, below, allows (An)+ and
    // PC-relative modes but not -(An).
    define_modes<(control_modes & alterable) | modes(Mode::predec)>(
        sized("0100 1000 1s eeeeee"), []<Mode mode>() { return op_movem_to_memory<size, mode>; });
    define_modes<control_modes | modes(Mode::postinc)>(
        sized("0100 1100 1s eeeeee"), []<Mode mode>() { return op_movem_to_registers<size, mode>; });
    define(sized("0000 xxx1 0s 001yyy"), op_movep_to_register<size>);
    define(sized("0000 xxx1 1s 001yyy"), op_movep_to_memory<size>);
}

}  // namespace

void define_multiple_moves() {
    define_size<Size::word>();
    define_size<Size::long_word>();
}

}  // namespace mirvo::ops
