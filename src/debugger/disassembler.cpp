/*
 * Decodes the instruction at an address by its top four bits, then by narrower fields, and formats
 * its mnemonic and operands as text. A short-lived `Disassembler` does the work: its constructor
 * reads the opcode, `run` picks a form, and the form's helpers pull extension words through
 * `word`. Each such read moves `address_` on by 2, so operands must be formatted in the order in
 * which their words lie in memory. Once the text is complete, `address_` is where the next
 * instruction starts, and it is returned with the text.
 */
#include "debugger/disassembler.h"

#include <array>
#include <cstdlib>

#include "cpu/core/cpu.h"
#include "support/text.h"

namespace mirvo {
namespace {

using std::string;

constexpr unsigned data_register_mode = 0;
constexpr unsigned address_register_mode = 1;
constexpr unsigned predecrement_mode = 4;
// Mode 7 with register 4 in the low six bits. As the target of ORI, ANDI or EORI the same bits
// mean the CCR or the SR.
constexpr unsigned immediate_operand = 0x3C;

// The bytes of an immediate operand, by opcode line and then by bits 11-6, repeating. 0 counts as 4.
constexpr std::array<std::string_view, 16> disasm_imm_size_table{
    "1240100012401000124010001240100010001000124010001240100000001000",
    "1",
    "4",
    "2",
    "1242002412410024124100241242002414240024124100240024002402000024",
    "1240",
    "0",
    "44440000",
    "1242",
    "12421244",
    "0",
    "12421244",
    "1242",
    "12421244",
    "1242124212421242124212421242124212401240124012401240124012401240",
    "0"};

// Indexed by bits 11-8. Branches replace the first two with `bra` and `bsr`, and `dbcc_or_scc`
// turns `dbf` into `dbra`.
constexpr std::array<const char*, 16> conditions{"t",  "f",  "hi", "ls", "cc", "cs", "ne", "eq",
                                                 "vc", "vs", "pl", "mi", "ge", "lt", "gt", "le"};
constexpr std::array<const char*, 4> bit_operations{"btst", "bchg", "bclr", "bset"};
// Stems, to which `shift_name` adds `l` or `r`.
constexpr std::array<const char*, 4> shifts{"as", "ls", "rox", "ro"};

// Operands start in column 8 unless a form says otherwise.
string line(const string& mnemonic, const string& operands, int column = 8) {
    // The column is a minimum width, so a mnemonic that fills it would touch its operands.
    // `movem.l`, at 7 characters, still leaves one space.
    return text("%-*s%s", column, mnemonic.c_str(), operands.c_str());
}

string hex(u32 value) { return text("$%X", value); }

// The sign is always shown, and comes before `prefix`.
string signed_hex(i32 value, const char* prefix = "") {
    // Callers pass sign-extended bytes or words, so `abs` cannot overflow. -8 with the prefix `#`
    // gives `-#$8`.
    return (value < 0 ? "-" : "+") + (prefix + hex(std::abs(value)));
}

// Numbers 0-7 are data registers and 8-15 address registers, the same numbering as the top four
// bits of an index or MOVEC extension word.
string register_name(unsigned number) { return text("%c%u", number < 8 ? 'd' : 'a', number % 8); }

// Bit 0 is d0 and bit 15 is a7. A name is written where a run of set bits starts or ends, so
// 0x030F becomes `d0-d3/a0-a1`. Runs pass from data to address registers: 0x0180 gives `d7-a0`.
// The mask is wider than 16 bits, so a run that reaches a7 finds a clear bit 16 and ends there.
string disasm_format_register_list(u32 mask) {
    string list;
    for (unsigned number = 0; number < 16; ++number) {
        if (!bit(mask, number)) continue;
        const bool starts_run = number == 0 || !bit(mask, number - 1);
        const bool ends_run = !bit(mask, number + 1);
        if (starts_run && !list.empty()) list += '/';
        if (!starts_run && ends_run) list += '-';
        if (starts_run || ends_run) list += register_name(number);
    }
    return list;
}

// MOVEM to a predecrement operand stores its mask backwards, with a7 in bit 0 and d0 in bit 15.
u32 reversed_mask(u16 mask) {
    u32 reversed = 0;
    for (unsigned number = 0; number < 16; ++number) reversed |= u32(bit(mask, number)) << (15 - number);
    return reversed;
}

// Wherever two operands take extension words, the first is fetched in a statement of its own: C++ leaves
// the order within an expression open.
class Disassembler {
public:
    explicit Disassembler(u32 address) : address_(address), opcode_(word()) {}

    DisassembledLine run() {
        string instruction = by_line();
        return {std::move(instruction), address_};
    }

private:
    string by_line() {
        switch (field(12, 4)) {
        case 0x0: return bit(opcode_, 8) ? dynamic_bit_or_movep() : immediate_operation();
        case 0x1: return move("move.b");
        case 0x2: return move("move.l");
        case 0x3: return move("move.w");
        case 0x4: return miscellaneous();
        case 0x5: return size() == 3 ? dbcc_or_scc() : quick_operation();
        case 0x6: return branch();
        case 0x7: return bit(opcode_, 8) ? dc_word() : line("moveq", "#" + hex(u8(opcode_)) + "," + dx());
        case 0x8: return logic("or", "div", "sbcd");
        case 0x9: return arithmetic("sub");
        case 0xB: return bit(opcode_, 8) && size() != 3 ? cmpm_or_eor() : arithmetic("cmp");
        case 0xC: return is_exg() ? exg() : logic("and", "mul", "abcd");
        case 0xD: return arithmetic("add");
        case 0xE: return size() == 3 ? memory_shift() : register_shift();
        default: return dc_word();
        }
    }

    string dc_word() const { return line("dc.w", hex(opcode_)); }

    string immediate_operation() {
        constexpr std::array<const char*, 8> names{"ori",   "andi", "subi", "addi",
                                                   nullptr, "eori", "cmpi", nullptr};
        constexpr unsigned static_bit_operation = 4;
        // The bit number comes from a word of its own, ahead of any extension words of the
        // operand. Here the size field selects the operation instead of a size.
        if (rx() == static_bit_operation) {
            const string number = immediate(1);
            return line(bit_operations[size()], number + "," + operand());
        }
        if (!names[rx()] || size() == 3) return dc_word();

        const string value = immediate(1 << size());
        if (field(0, 6) != immediate_operand) return line(sized(names[rx()]), value + "," + operand());
        // 0x023C followed by 0x001F prints `andi.b` with `#$1F,ccr`; the word size names `sr`
        // instead.
        const bool is_logic = rx() <= 1 || rx() == 5;
        return line(sized(names[rx()]), value + "," + (is_logic ? std::array{"ccr", "sr", ""}[size()] : ""),
                    9);
    }

    string dynamic_bit_or_movep() {
        // An address register cannot be the target of a bit operation, so that mode encodes MOVEP.
        // Bit 7 then gives the direction, set for register to memory, and bit 6 the long form.
        if (mode() != address_register_mode) return line(bit_operations[size()], dx() + "," + operand());
        const auto displacement = i16(word());
        const string memory = (displacement == 0 ? "" : signed_hex(displacement)) + "(" + ay() + ")";
        return line(bit(opcode_, 6) ? "movep.l" : "movep",
                    bit(opcode_, 7) ? dx() + "," + memory : memory + "," + dx());
    }

    // The destination keeps its mode in bits 8-6 and its register in bits 11-9, the reverse of the
    // source's order. 0x2080 is therefore `move.l` with `d0,(a0)`.
    string move(const char* mnemonic) {
        const string source = operand();
        return line(mnemonic, source + "," + operand(field(6, 3), rx()));
    }

    // CHK and LEA are told by bits 8-6 alone, with a register number above them, so they are taken
    // out before the switch on bits 11-6. EXT shares two of the switch's values with MOVEM and is
    // recognised by its data register mode.
    string miscellaneous() {
        if (field(6, 3) == 6) return line("chk", operand() + "," + dx());
        if (field(6, 3) == 7) return line("lea", operand() + "," + ax());
        // clang-format off
        switch (field(6, 6)) {
        case 0x00: case 0x01: case 0x02: return line(sized("negx"), operand());
        case 0x08: case 0x09: case 0x0A: return line(sized("clr"), operand());
        case 0x10: case 0x11: case 0x12: return line(sized("neg"), operand());
        case 0x18: case 0x19: case 0x1A: return line(sized("not"), operand());
        case 0x28: case 0x29: case 0x2A: return line(sized("tst"), operand());
        case 0x03: return line("move.w", "sr," + operand());
        case 0x0B: return line("move.b", "ccr," + operand());
        case 0x13: return line("move.b", operand() + ",ccr");
        case 0x1B: return line("move.w", operand() + ",sr");
        case 0x20: return line("nbcd.b", operand());
        case 0x21: return is_register_mode() ? line("swap", dy()) : line("pea", operand());
        case 0x22: case 0x23: return mode() == data_register_mode ? line(word_or_long("ext", 6), dy()) : movem();
        case 0x2B: return opcode_ == 0x4AFC ? "illegal" : line("tas", operand());
        case 0x32: case 0x33: return movem();
        case 0x39: return control();
        case 0x3A: return line("jsr", operand());
        case 0x3B: return line("jmp", operand());
        default: return dc_word();
        }
        // clang-format on
    }

    string movem() {
        const bool to_registers = bit(opcode_, 10);
        // The register mask comes before the operand's own extension words, so it has to be read
        // first. For 0x48E7 with the mask 0xC0C0, the reversed mask is 0x0303 and the list reads
        // `d0-d1/a0-a1`.
        const u16 mask = word();
        const string list = disasm_format_register_list(
            !to_registers && mode() == predecrement_mode ? reversed_mask(mask) : mask);
        return line(word_or_long("movem", 6), to_registers ? operand() + "," + list : list + "," + operand());
    }

    // 0x4E40-0x4E7F
    string control() {
        // TRAP fills modes 0 and 1 because its number takes four bits, one of them from the mode
        // field. Modes 6 and 7 fall through to the switch on the whole opcode.
        switch (mode()) {
        case 0:
        case 1: return line("trap", text("#%u", field(0, 4)));
        case 2: return line("link", ay() + "," + signed_hex(i16(word()), "#"));
        case 3: return line("unlk", ay());
        case 4: return line("move.l", ay() + ",usp");
        case 5: return line("move.l", "usp," + ay());
        default: break;
        }
        switch (opcode_) {
        case 0x4E70: return "reset";
        case 0x4E71: return "nop";
        case 0x4E72: return line("stop", text("#$%4X", word()));
        case 0x4E73: return "rte";
        case 0x4E74: return line("rtd", signed_hex(i16(word()), "#"));
        case 0x4E75: return "rts";
        case 0x4E76: return "trapv";
        case 0x4E77: return "rtr";
        case 0x4E7A:
        case 0x4E7B: return movec();
        default: return dc_word();
        }
    }

    string movec() {
        const u16 extension = word();
        // The control registers known here are numbered 0x000, 0x001, 0x800 and 0x801, so bits
        // 10-1 must be clear. Bits 11 and 0 then form the index: 0x801 gives 3, `vbr`.
        const bool known = (extension & 0x7FE) == 0;
        const string special =
            known ? std::array{"sfc", "dfc", "usp", "vbr"}[2 * bit(extension, 11) + bit(extension, 0)]
                  : "???";
        const string general = register_name(extension >> 12);
        return line("movec", bit(opcode_, 0) ? general + "," + special : special + "," + general);
    }

    string quick_operation() {
        return line(sized(bit(opcode_, 8) ? "subq" : "addq"), text("#%u,", quick_value()) + operand());
    }

    string dbcc_or_scc() {
        const string condition = conditions[field(8, 4)];
        // Scc cannot write to an address register, so that mode encodes DBcc, whose displacement
        // word follows the opcode.
        if (mode() != address_register_mode) return line("s" + condition, operand());
        return line(condition == "f" ? "dbra" : "db" + condition, dy() + "," + word_target());
    }

    string branch() {
        const unsigned condition = field(8, 4);
        const string mnemonic = condition == 0   ? "bra"
                                : condition == 1 ? "bsr"
                                                 : string("b") + conditions[condition];
        // A zero byte in the opcode means that a 16-bit displacement follows. Otherwise the byte
        // counts from the word after the opcode, where `address_` already stands: 0x60FE at $1000
        // gives $1002 - 2, a branch to itself.
        if (u8(opcode_) == 0) return line(mnemonic, word_target());
        return line(mnemonic == "bsr" ? mnemonic : mnemonic + ".s", hex(address_ + i8(opcode_)));
    }

    // Bit 8 gives the direction: set, the data register is the source; clear, it is the
    // destination.
    string with_data_register(const string& name) {
        return line(sized(name), bit(opcode_, 8) ? dx() + "," + operand() : operand() + "," + dx());
    }

    string extended_operands() const {
        return mode() == data_register_mode ? dy() + "," + dx() : "-(" + ay() + "),-(" + ax() + ")";
    }

    // Lines 9, B and D.
    string arithmetic(const string& name) {
        // Size 3 marks the address register forms, whose real size is in bit 8.
        if (size() == 3) return line(word_or_long(name + "a", 8), operand() + "," + ax());
        // A data register as source with a register as destination would duplicate the opposite
        // direction, so these encodings serve ADDX and SUBX. CMP does not get here with bit 8 set,
        // since `by_line` sends it to `cmpm_or_eor`.
        if (bit(opcode_, 8) && is_register_mode()) return line(sized(name + "x"), extended_operands());
        return with_data_register(name);
    }

    // Lines 8 and C.
    string logic(const string& name, const string& word_operation, const char* decimal_operation) {
        if (size() == 3) return line(word_operation + (bit(opcode_, 8) ? "s" : "u"), operand() + "," + dx());
        if (bit(opcode_, 8) && is_register_mode()) {
            if (size() == 0) {
                return line(decimal_operation, extended_operands(), mode() == data_register_mode ? 6 : 8);
            }
            if (name == "or") return "????";
        }
        return with_data_register(name);
    }

    string cmpm_or_eor() {
        if (mode() != address_register_mode) return with_data_register("eor");
        return line(sized("cmpm"), "(" + ay() + ")+,(" + ax() + ")+");
    }

    // Bits 8-3 tell the three forms apart: 0x28 exchanges two data registers, 0x29 two address
    // registers, and 0x31 one of each.
    bool is_exg() const { return field(3, 6) == 0x28 || field(3, 6) == 0x29 || field(3, 6) == 0x31; }

    // `operand` finds the second register's kind from the mode bits, so just the first has to be
    // chosen here. 0xC188 gives `d0,a0`.
    string exg() { return line("exg", (field(3, 6) == 0x29 ? ax() : dx()) + "," + operand()); }

    string shift_name(unsigned type) const { return string(shifts[type]) + (bit(opcode_, 8) ? "l" : "r"); }

    string register_shift() const {
        // The type is in bits 4-3 here but in bits 10-9 for a memory shift, which is why
        // `shift_name` takes it as an argument. With bit 5 clear the count is in the opcode:
        // 0xE348 is `lsl.w` with `#$1,d0`.
        return line(sized(shift_name(field(3, 2))),
                    (bit(opcode_, 5) ? dx() : "#" + hex(quick_value())) + "," + dy());
    }

    string memory_shift() { return bit(opcode_, 11) ? dc_word() : line(shift_name(field(9, 2)), operand()); }

    string operand() { return operand(mode(), field(0, 3)); }

    string operand(unsigned address_mode, unsigned number) {
        const string base = register_name(8 + number);
        switch (address_mode) {
        case 0: return register_name(number);
        case 1: return register_name(8 + number);
        case 2: return "(" + base + ")";
        case 3: return "(" + base + ")+";
        case 4: return "-(" + base + ")";
        case 5: return signed_hex(i16(word())) + "(" + base + ")";
        case 6: {
            // The low byte is a signed displacement, the top four bits name the index register and
            // bit 11 makes the index long. 0x1804 on a0 gives `+$4(a0,d1.l)`.
            const u16 brief = word();
            return signed_hex(i8(brief)) + "(" + base + "," + register_name(brief >> 12) +
                   (bit(brief, 11) ? ".l)" : ".w)");
        }
        default: return special_operand(number);
        }
    }

    string special_operand(unsigned number) {
        switch (number) {
        // The word is sign-extended as the processor does it, so 0x8000 is shown as `$FFFF8000.W`.
        case 0: return hex(i16(word())) + ".W";
        case 1: return hex(long_word());
        case 2: return word_target() + "(pc)";
        case 3: {
            const u16 brief = word();
            // The displacement counts from the extension word itself, which `word` has already
            // passed, hence the 2 taken off.
            return hex(address_ - 2 + i8(brief)) + "(pc," + register_name(brief >> 12) + ")";
        }
        case 4: {
            const std::string_view sizes = disasm_imm_size_table[field(12, 4)];
            // The remainder lets a short entry stand for all 64 values of bits 11-6. For 0xD1FC
            // those bits are 7, and line D's entry has `4` at that index, so two words are read.
            return immediate(sizes[field(6, 6) % sizes.size()] - '0');
        }
        default: return "????";
        }
    }

    string immediate(int bytes) {
        // A byte immediate still takes up a whole word, of which the low half counts, so
        // `address_` moves by 2 and not by 1.
        return "#" + hex(bytes == 1 ? u8(word()) : bytes == 2 ? word() : long_word());
    }

    // Where a 16-bit displacement leads from its own address.
    string word_target() {
        // Saved before `word` moves `address_`. A displacement of 0x10 stored at $1002 leads to
        // $1012.
        const u32 base = address_;
        return hex(base + i16(word()));
    }

    u16 word() { return cpu_read_word((address_ += 2) - 2); }

    u32 long_word() {
        const u32 high = word();
        return high << 16 | word();
    }

    unsigned field(unsigned lowest, unsigned width) const { return opcode_ >> lowest & ((1U << width) - 1); }
    unsigned mode() const { return field(3, 3); }
    unsigned size() const { return field(6, 2); }
    unsigned rx() const { return field(9, 3); }
    // A count of 8 does not fit in three bits and is encoded as 0.
    unsigned quick_value() const { return rx() == 0 ? 8 : rx(); }
    bool is_register_mode() const { return mode() <= address_register_mode; }

    string dx() const { return register_name(rx()); }
    string ax() const { return register_name(8 + rx()); }
    string dy() const { return register_name(field(0, 3)); }
    string ay() const { return register_name(8 + field(0, 3)); }

    // Callers must rule out size 3 first, as it would pick the literal's terminating null.
    string sized(const string& name) const { return name + "." + "bwl"[size()]; }
    string word_or_long(const string& name, unsigned size_bit) const {
        return name + (bit(opcode_, size_bit) ? ".l" : ".w");
    }

    // Must stay ahead of `opcode_`: members are initialised in the order of declaration, and
    // reading the opcode uses and moves this address.
    u32 address_;
    u16 opcode_;
};

}  // namespace

DisassembledLine disasm_line_at(u32 address) { return Disassembler(address).run(); }

}  // namespace mirvo
