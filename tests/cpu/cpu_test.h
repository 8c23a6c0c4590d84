// A processor on its own, with 16 MB of plain RAM or with a small machine-like map.
#pragma once

#include "cpu/core/state.h"
#include "harness/machine_test.h"

namespace mirvo {

struct CpuTest : SandboxTest {
    static constexpr u32 origin = 0x1000;
    static constexpr u32 stack = 0x8000;
    static constexpr u32 ram_end = 0x10000;
    static constexpr u32 chip = 0x20000;       ///< a handler that records its accesses and reads as 0x0101
    static constexpr u32 slow_chip = 0x20100;  ///< the same, with 4 wait states
    static constexpr u32 bad_chip = 0x20200;   ///< the same, and asks for a bus error
    static constexpr u32 unmapped = 0x30000;

    /// Vector n leads to a row of NOPs here.
    static constexpr u32 handler_of(u32 vector) { return 0x4000 + 0x20 * vector; }

    static inline std::string accesses;  ///< "r4 w8": kind and stamp
    static inline std::function<void()> on_access;

    Bytes memory = Bytes(0x1000000 + fetch_margin);
    std::array<FetchRegion, 2> fetch;
    std::array<ReadRegion, 3> reads;
    std::array<WriteRegion, 4> writes;

    CpuTest() {
        cpu_init();
        on_access = {};
        map(ram_end);
        for (u32 vector = 2; vector < 256; ++vector) {
            store_st_long(&memory[4 * vector], handler_of(vector));
            for (u32 at = 0; at < 0x20; at += 2) store_host(&memory[handler_of(vector) + at], u16(0x4E71));
        }
        store_st_long(&memory[0], stack);
        store_st_long(&memory[4], origin);
    }

    void map(u32 ram_size) {
        fetch = {{{0, ram_size - 1, host_address(memory.data())}}};
        reads = {{{0, ram_size - 1, nullptr, memory.data()}}};
        writes = {{{0, ram_size - 1, nullptr, memory.data()}}};
        if (ram_size == ram_end) {
            reads[1] = {chip, bad_chip + 0xFF,
                        [](u32 address, i32 stamp) { return record('r', address, stamp); }};
            writes[1] = {chip, bad_chip + 0xFF,
                         [](u32 address, u32, i32 stamp) { record('w', address, stamp); }};
        }
        cpu.code_memory = ByteView(memory).first(ram_size);
        cpu.super_maps =
            cpu.user_maps = {fetch.data(), reads.data(), reads.data(), writes.data(), writes.data()};
    }

    static u32 record(char kind, u32 address, i32 stamp) {
        accesses += text("%s%c%d", accesses.empty() ? "" : " ", kind, stamp);
        if ((address & ~0xFF) == slow_chip) cpu_add_wait_states(4);
        if ((address & ~0xFF) == bad_chip) cpu_request_bus_error();
        if (on_access) on_access();
        return 0x0101;
    }

    /// Resets the processor onto a program, and returns the address after it.
    u32 load(const std::string& source) {
        const Bytes program =
            assemble(source + "\n.Lend: .rept 8; nop; .endr; .balignw 4, 0x4e71; .long .Lend", origin);
        store_st_bytes(&memory[origin], program);
        cpu_core = {};
        cpu.odometer = 0;
        accesses.clear();
        cpu_reset();
        return be32(program, program.size() - 4);
    }

    static void step(int instructions = 1) {
        while (instructions-- > 0) ASSERT_EQ(cpu_exec(4), exec_normal);
    }

    u16 word_at(u32 address) const { return load_host<u16>(&memory[address]); }
    u32 long_at(u32 address) const { return load_st_long(&memory[address]); }
};

}  // namespace mirvo
