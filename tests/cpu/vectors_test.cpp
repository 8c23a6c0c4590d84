// Single instructions against recorded results. The directory's README gives the format.
#include <fstream>
#include <set>
#include <sstream>

#include "cpu/core/exceptions.h"
#include "cpu/cpu_test.h"

namespace mirvo {
namespace {

struct State {
    std::vector<u32> registers;  // D0-D7, A0-A6, USP, SSP, SR, PC
    std::vector<std::pair<u32, u16>> words;
};

struct Case {
    u32 opcode = 0, sr_mask = 0;
    i32 cycles = 0;
    State before, after;
};

constexpr std::size_t usp = 15, ssp = 16, sr = 17, pc = 18;

State read_state(std::istream& in) {
    State state{std::vector<u32>(pc + 1)};
    char mark = 0;
    for (u32& value : state.registers) in >> value;
    in >> mark;
    for (std::pair<u32, u16> word;
         in >> std::ws && in.peek() != '|' && in >> word.first >> mark >> word.second;) {
        state.words.push_back(word);
    }
    in >> mark;
    return state;
}

Case read_case(const std::string& line) {
    std::istringstream in(line);
    Case read;
    char bar = 0;
    in >> std::hex >> read.opcode >> read.sr_mask >> read.cycles >> bar;
    read.before = read_state(in);
    read.after = read_state(in);
    return read;
}

// Whether CHK went to its exception's handler, as the case's memory gives it.
bool chk_trapped(const Case& test) {
    const auto word = [&](u32 address) {
        const auto found = std::ranges::find(test.before.words, address, &std::pair<u32, u16>::first);
        return found == test.before.words.end() ? 0U : found->second;
    };
    const u32 vector = 4 * u32(Vector::chk);
    return (test.opcode & 0xF1C0) == 0x4180 &&
           test.after.registers[pc] == (word(vector) << 16 | word(vector + 2));
}

// Where our counts depart from a bare 68000's, rounded up to the bus grid.
i32 expected_cycles(const Case& test) {
    const u32 opcode = test.opcode;
    const auto matches = [&](u32 mask, u32 value) { return (opcode & mask) == value; };
    const u32 mode = opcode >> 3 & 7;
    const u32 operand = mode < 7 ? mode : 7 + (opcode & 7);
    const i32 operand_time = std::array{0, 0, 4, 4, 6, 8, 10, 8, 12, 8, 10, 4, 0, 0, 0}[operand];
    const bool off_grid_source = operand_time % 4 != 0;
    const u32 line = opcode >> 12;
    const bool two_operand_line = line == 8 || line == 9 || line == 0xB || line == 0xC || line == 0xD;

    i32 cycles = test.cycles;
    if (matches(0xF1C0, 0x80C0)) cycles = 133 + operand_time;              // DIVU takes a fixed time,
    if (matches(0xF1C0, 0x81C0)) cycles = 150 + operand_time;              // and so do DIVS
    if (chk_trapped(test)) cycles = 40 + operand_time;                     // and CHK's trap,
    if (matches(0xF178, 0x0140) || matches(0xF1F8, 0x0180)) cycles = 8;    // and changing a bit of
    if (matches(0xFF78, 0x0840) || matches(0xFFF8, 0x0880)) cycles = 12;   // a data register
    if (matches(0xF1FF, 0x013C)) cycles = 8;                               // BTST Dn,#imm
    if (matches(0xFFC0, 0x4AC0) && mode != 0) cycles = 14 + operand_time;  // TAS in memory
    if (matches(0xF1F8, 0x41F0)) cycles = 16;                              // LEA d8(An,Xn)
    if (matches(0xB1F8, 0x91F0)) cycles = 22;                              // ADDA.L and SUBA.L d8(An,Xn)
    if (line >= 1 && line <= 3 && matches(0x01C0, 0x0180) && off_grid_source) {
        cycles += 4;  // each piece of MOVE
    }
    if (two_operand_line && matches(0x01C0, 0x0080) && off_grid_source) cycles += 4;  // or <op>.L is rounded
    return (cycles + 3) & ~3;
}

struct Vectors : CpuTest {
    // Every write also reaches this region first, so that a write to a word the case does not list shows.
    static inline std::set<u32> written;

    void watch_writes() {
        writes[1] = writes[0];
        writes[0] = {0, address_mask, [](u32 address, u32, i32) { written.insert(address & ~1U); }};
    }

    void set_up(const State& state) {
        const std::vector<u32>& values = state.registers;
        cpu_core = {};
        cpu.interrupts = {};
        cpu.odometer = 0;
        cpu.sr = u16(values[sr]);
        cpu.pc = values[pc];
        cpu.select_maps();
        written.clear();
        std::copy_n(values.begin(), usp, cpu.registers.begin());
        cpu.a(7) = values[cpu.supervisor() ? ssp : usp];
        cpu.asp = values[cpu.supervisor() ? usp : ssp];
        for (const auto& [address, word] : state.words) store_host(&memory[address], word);
    }

    void check(const Case& test) {
        set_up(test.before);
        ASSERT_EQ(cpu_exec(4), exec_normal);

        std::vector<u32> registers(cpu.registers.begin(), cpu.registers.begin() + usp);
        registers.insert(registers.end(),
                         {cpu.supervisor() ? cpu.asp : cpu.a(7), cpu.supervisor() ? cpu.a(7) : cpu.asp,
                          cpu.sr & test.sr_mask, cpu.pc});
        std::vector<u32> expected = test.after.registers;
        expected[sr] &= test.sr_mask;
        EXPECT_EQ(registers, expected);
        std::set<u32> listed;
        for (const auto& [address, word] : test.after.words) {
            EXPECT_EQ(word_at(address), word) << std::hex << address;
            listed.insert(address);
        }
        // The cases leave out the SR that CHK stacks, whose flags the 68000 does not define.
        if (chk_trapped(test)) listed.insert(test.after.registers[ssp] & address_mask);
        for (const u32 address : written) {
            EXPECT_TRUE(listed.contains(address)) << "wrote " << std::hex << address;
        }
        EXPECT_EQ(cpu.odometer, expected_cycles(test));

        for (const State* state : {&test.before, &test.after}) {
            for (const auto& word : state->words) store_host(&memory[word.first], u16(0));
        }
        for (const u32 address : written) store_host(&memory[address], u16(0));
    }
};

TEST_F(Vectors, GiveTheRecordedRegistersMemoryAndCycles) {
    const Path vectors = test_data("MIRVO_CPU_VECTORS", "../shared/cpu-vectors");
    if (!is_directory(vectors)) GTEST_SKIP() << "No vectors in " << vectors;

    map(0x1000000);
    watch_writes();
    std::ranges::fill(memory, 0);
    cpu.reset_hook = [](i32) {};
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(vectors)) {
        const Path& file = entry.path();
        std::ifstream in(file);
        int number = 0;
        for (std::string line; file.extension() == ".txt" && std::getline(in, line); ++count) {
            SCOPED_TRACE(text("%s line %d: %.4s", file.filename().c_str(), ++number, line.c_str()));
            check(read_case(line));
        }
    }
    EXPECT_GT(count, 0);
    std::printf("%d cases\n", count);
}

}  // namespace
}  // namespace mirvo
