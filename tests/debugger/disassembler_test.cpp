#include <map>
#include <set>
#include <sstream>

#include "cpu/core/opcode_table.h"
#include "cpu/cpu_test.h"
#include "cpu/ops/families.h"
#include "debugger/disassembler.h"
#include "harness/machine_test.h"

namespace mirvo {
namespace {

// Lines A and F trap as the illegal opcodes do, so they have no length to compare.
bool runs_as_an_instruction(u32 opcode) {
    const OpcodeHandler handler = opcode_table[opcode];
    return handler != ops::op_illegal && handler != ops::op_illegal_4afb && handler != ops::op_illegal_4afc &&
           opcode >> 12 != 0xA && opcode >> 12 != 0xF;
}

struct Disassembly : MachineTest {
    Disassembly() { boot(); }

    static DisassembledLine line_of(const std::vector<u16>& words) {
        Bytes code;
        for (const u16 word : words) put_be16(code, word);
        store_st_bytes(host_ram() + 0x1000, code);
        return disasm_line_at(0x1000);
    }
};

TEST_F(Disassembly, EachFamilyAndOperandFormHasItsText) {
    const std::pair<std::vector<u16>, const char*> cases[] = {
        // Operands
        {{0x2040}, "move.l  d0,a0"},
        {{0x36D2}, "move.w  (a2),(a3)+"},
        {{0x192E, 0xFFF8}, "move.b  -$8(a6),-(a4)"},
        {{0x3368, 0x0000, 0x8000}, "move.w  +$0(a0),-$8000(a1)"},
        {{0x33B0, 0x10FC, 0xAF04}, "move.w  -$4(a0,d1.w),+$4(a1,a2.l)"},
        {{0x31F8, 0xFFF8, 0x0400}, "move.w  $FFFFFFF8.W,$400.W"},
        {{0x23FC, 0x1234, 0x5678, 0x0001, 0x2345}, "move.l  #$12345678,$12345"},
        {{0x103C, 0xFF12}, "move.b  #$12,d0"},
        {{0x41FA, 0xFFFE}, "lea     $1000(pc),a0"},
        {{0x4EFB, 0x9810}, "jmp     $1012(pc,a1)"},
        {{0x303D}, "move.w  ????,d0"},
        {{0x39C0, 0x1234}, "move.w  d0,#$1234"},
        // Immediates and bits
        {{0x0C50, 0x8000}, "cmpi.w  #$8000,(a0)"},
        {{0x0081, 0x0001, 0x0002}, "ori.l   #$10002,d1"},
        {{0x003C, 0x0010}, "ori.b    #$10,ccr"},
        {{0x027C, 0xF8FF}, "andi.w   #$F8FF,sr"},
        {{0x063C, 0x0001}, "addi.b   #$1,"},
        {{0x00BC, 0x0001, 0x0002}, "ori.l    #$10002,"},
        {{0x08A8, 0xFF07, 0x0002}, "bclr    #$7,+$2(a0)"},
        {{0x03D0}, "bset    d1,(a0)"},
        {{0x013C, 0x0012}, "btst    d0,#$12"},
        {{0x083C, 0x0002, 0x0004}, "btst    #$2,#$4"},
        {{0x0108, 0x0004}, "movep   +$4(a0),d0"},
        {{0x01C8, 0x0000}, "movep.l d0,(a0)"},
        // Line 4
        {{0x4080}, "negx.l  d0"},
        {{0x4A11}, "tst.b   (a1)"},
        {{0x40C1}, "move.w  sr,d1"},
        {{0x46FC, 0x2300}, "move.w  #$2300,sr"},
        {{0x42C1}, "move.b  ccr,d1"},
        {{0x44FC, 0x011F}, "move.b  #$1F,ccr"},
        {{0x43BC, 0x0100}, "chk     #$100,d1"},
        {{0x4800}, "nbcd.b  d0"},
        {{0x4848}, "swap    d0"},
        {{0x4850}, "pea     (a0)"},
        {{0x48C3}, "ext.l   d3"},
        {{0x48E7, 0xC0C0}, "movem.l d0-d1/a0-a1,-(a7)"},
        {{0x48A8, 0x8181, 0x0010}, "movem.w d0/d7-a0/a7,+$10(a0)"},
        {{0x4CDF, 0xFFFF}, "movem.l (a7)+,d0-a7"},
        {{0x4C90, 0x0000}, "movem.w (a0),"},
        {{0x4AD0}, "tas     (a0)"},
        {{0x4AFC}, "illegal"},
        {{0x4E90}, "jsr     (a0)"},
        {{0x4E4E}, "trap    #14"},
        {{0x4E56, 0xFFF8}, "link    a6,-#$8"},
        {{0x4E5E}, "unlk    a6"},
        {{0x4E68}, "move.l  usp,a0"},
        {{0x4E61}, "move.l  a1,usp"},
        {{0x4E71}, "nop"},
        {{0x4E72, 0x0700}, "stop    #$ 700"},
        {{0x4E74, 0x0004}, "rtd     +#$4"},
        {{0x4E75}, "rts"},
        {{0x4E7B, 0x0801}, "movec   d0,vbr"},
        {{0x4E7A, 0x9002}, "movec   ???,a1"},
        // Quick forms and branches
        {{0x5080}, "addq.l  #8,d0"},
        {{0x5F41}, "subq.w  #7,d1"},
        {{0x51C8, 0xFFFE}, "dbra    d0,$1000"},
        {{0x50C8, 0x0002}, "dbt     d0,$1004"},
        {{0x50C0}, "st      d0"},
        {{0x5FD0}, "sle     (a0)"},
        {{0x6000, 0x0010}, "bra     $1012"},
        {{0x66FE}, "bne.s   $1000"},
        {{0x66FF}, "bne.s   $1001"},
        {{0x6700, 0xFFFE}, "beq     $1000"},
        {{0x6106}, "bsr     $1008"},
        {{0x70FF}, "moveq   #$FF,d0"},
        // Arithmetic and logic
        {{0x8210}, "or.b    (a0),d1"},
        {{0xD390}, "add.l   d1,(a0)"},
        {{0x8350}, "or.w    d1,(a0)"},
        {{0xC380}, "and.l   d1,d0"},
        {{0x9310}, "sub.b   d1,(a0)"},
        {{0xB2C8}, "cmpa.w  a0,a1"},
        {{0xB3FC, 0x0001, 0x0000}, "cmpa.l  #$10000,a1"},
        {{0x83FC, 0x000A}, "divs    #$A,d1"},
        {{0xC2C0}, "mulu    d0,d1"},
        {{0xD300}, "addx.b  d0,d1"},
        {{0x9388}, "subx.l  -(a0),-(a1)"},
        {{0x8300}, "sbcd  d0,d1"},
        {{0xC308}, "abcd    -(a0),-(a1)"},
        {{0x8140}, "????"},
        {{0xC141}, "exg     d0,d1"},
        {{0xC149}, "exg     a0,a1"},
        {{0xC189}, "exg     d0,a1"},
        {{0xB308}, "cmpm.b  (a0)+,(a1)+"},
        {{0xB340}, "eor.w   d1,d0"},
        {{0xE148}, "lsl.w   #$8,d0"},
        {{0xE200}, "asr.b   #$1,d0"},
        {{0xE75B}, "rol.w   #$3,d3"},
        {{0xE2B0}, "roxr.l  d1,d0"},
        {{0xE7D0}, "rol     (a0)"},
        // No instruction
        {{0xA000}, "dc.w    $A000"},
        {{0x00C0}, "dc.w    $C0"},
        {{0x7100}, "dc.w    $7100"},
        {{0xE8C0}, "dc.w    $E8C0"},
    };
    for (const auto& [words, expected] : cases) {
        const DisassembledLine line = line_of(words);
        EXPECT_EQ(line.text, expected);
        EXPECT_EQ(line.next_address, 0x1000 + 2 * words.size()) << expected;
    }
    EXPECT_EQ(disasm_line_at(0xD00000).text, "dc.w    $FFFF") << "nothing is mapped there";
}

// Each opcode is followed by words that are harmless both as extension words and as instructions.
TEST_F(Disassembly, EveryOpcodeFitsTheViewAndTheLegalOnesAreAsLongAsObjdumpSays) {
    constexpr u16 filler = 0x7000;
    constexpr u32 slot_size = 16;
    Bytes code;
    std::map<u32, u32> lengths;  // by offset
    for (u32 opcode = 0; opcode <= 0xFFFF; ++opcode) {
        std::vector<u16> words(slot_size / 2, filler);
        words[0] = opcode;
        const DisassembledLine line = line_of(words);
        ASSERT_THAT(line.text.size(), testing::AllOf(testing::Gt(0U), testing::Le(44U))) << opcode;
        const bool is_legal = runs_as_an_instruction(opcode);
        if (!is_legal || opcode == 0x083C) continue;  // BTST #n,#imm runs here, but is in no manual
        lengths[code.size()] = line.next_address - 0x1000;
        for (const u16 word : words) put_be16(code, word);
    }
    ASSERT_GT(lengths.size(), 45'000U);

    write_file("all.bin", code);
    std::istringstream listing(
        run_command(M68K_OBJDUMP " -D -b binary -m m68k:68000 --prefix-addresses all.bin"));
    std::set<u32> starts;
    for (std::string line; std::getline(listing, line);) {
        if (line.starts_with("0x")) starts.insert(std::stoul(line, nullptr, 16));
    }
    for (const auto& [offset, length] : lengths) {
        ASSERT_EQ(*starts.upper_bound(offset) - offset, length) << std::hex << be16(code, offset);
    }
}

// The processor itself tells how long an instruction is: where it goes on after it. Every address register
// points just past the opcode and every data register is 0, so that with each group of filler words below a
// jump or branch that reads its operand as it should lands right after the instruction, as a straight-on
// instruction does. A conditional branch that is not taken goes on there too, and a subroutine call and an
// exception that stacks the next instruction's address say so on the stack.
struct ProcessorLength : CpuTest {
    using Filler = std::array<u16, 7>;

    static constexpr u32 stack_top = 0x8000;
    static constexpr u16 rte = 0x4E73, rts = 0x4E75, rtr = 0x4E77;

    const Bytes vectors{memory.begin(), memory.begin() + 0x400};

    // The least of the places where the instruction goes on over a few condition codes, so that a branch
    // counts where it is not taken.
    std::optional<u32> length_on_the_processor(u16 opcode, const Filler& filler) {
        std::optional<u32> least;
        for (const u16 ccr : {0x00, 0x1F, 0x08}) {
            const std::optional<u32> length = run(opcode, filler, ccr);
            if (length && (!least || *length < *least)) least = length;
        }
        return least;
    }

    std::optional<u32> run(u16 opcode, const Filler& filler, u16 ccr) {
        std::ranges::copy(vectors, memory.begin());
        place(opcode, filler);
        cpu_core = {};
        cpu_reset();
        for (unsigned n = 0; n < 8; ++n) cpu.a(n) = origin + 2;
        cpu.sr |= ccr;
        cpu.reset_hook = [](i32) {};
        if (opcode == rts || opcode == rte || opcode == rtr) {
            // RTS takes a long from the stack; RTE and RTR a word and then a long.
            cpu.a(7) = stack_top;
            const u32 at = opcode == rts ? stack_top : stack_top + 2;
            store_host(&memory[stack_top], u16(0x2700));
            store_st_long(&memory[at], origin + 2);
        }
        const u32 stack_pointer = cpu.a(7);
        if (cpu_exec(4) != exec_normal) return {};

        const bool calls = (opcode & 0xFF00) == 0x6100 || (opcode & 0xFFC0) == 0x4E80;
        const bool pushed = cpu.a(7) == stack_pointer - 4;
        if (calls) return pushed ? std::optional(long_at(cpu.a(7)) - origin) : std::nullopt;
        const u32 vector = (cpu.pc - handler_of(0)) / 0x20;
        const bool stacks_next = vector == 5 || vector == 6 || vector == 7 || (vector >= 32 && vector < 48);
        if (cpu.pc >= handler_of(0) && stacks_next) return long_at(cpu.a(7) + 2) - origin;
        if (cpu.pc > origin && cpu.pc <= origin + 10 && !bit(cpu.pc, 0)) return cpu.pc - origin;
        return {};
    }

    void place(u16 opcode, const Filler& filler) {
        store_host(&memory[origin], opcode);
        for (u32 i = 0; i < filler.size(); ++i) store_host(&memory[origin + 2 + 2 * i], filler[i]);
    }
};

TEST_F(ProcessorLength, EveryOpcodeThatTheProcessorRunsIsAsLongInTheListing) {
    const Filler fillers[] = {
        {2, 2, 2, 2, 2, 2, 2},                                     // displacements
        {0x1004, 0x1004, 0x1004, 0x1004, 0x1004, 0x1004, 0x1004},  // absolute short
        {0, 0x1006, 0, 0x1006, 0, 0x1006, 0},                      // absolute long
    };
    std::vector<std::string> differences, unmeasured;
    int measured = 0;
    for (u32 opcode = 0; opcode <= 0xFFFF; ++opcode) {
        const bool is_legal = runs_as_an_instruction(opcode);
        // Nothing that the processor does tells how long a short BRA is.
        const bool is_short_bra = opcode >> 8 == 0x60 && u8(opcode) != 0;
        if (!is_legal || is_short_bra) continue;

        std::optional<u32> length;
        u32 listed = 0;
        for (const Filler& filler : fillers) {
            place(u16(opcode), filler);
            listed = disasm_line_at(origin).next_address - origin;
            length = length_on_the_processor(u16(opcode), filler);
            if (length) break;
        }
        if (!length) {
            unmeasured.push_back(text("%04X", opcode));
        } else if (*length != listed) {
            differences.push_back(text("%04X: %u bytes, listed as %u", opcode, *length, listed));
        }
        measured += length.has_value();
    }
    EXPECT_THAT(differences, IsEmpty());
    EXPECT_THAT(unmeasured, IsEmpty());
    EXPECT_GT(measured, 45'000);
}

}  // namespace
}  // namespace mirvo
