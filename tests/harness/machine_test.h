// The fixture for tests of the whole machine.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "board/memory_block.h"
#include "board/settings.h"
#include "harness/images.h"
#include "harness/sandbox.h"
#include "harness/tools.h"
#include "machine/io.h"
#include "machine/machine.h"
#include "support/text.h"
#include "video/presentation.h"

namespace mirvo {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;

struct SandboxTest : testing::Test, Sandbox {};

struct MachineTest : SandboxTest {
    /// Where test programs leave their results.
    static constexpr u32 results = 0x1000;

    static void boot(const std::string& source = "") {
        power_on(assemble_rom(".equ RESULTS, 0x1000\n" + source));
    }

    static void run_frames(int count) {
        while (count-- > 0) ASSERT_TRUE(machine_run_frame()) << "crashed at " << std::hex << cpu.pc;
    }

    static u32 ram_long(u32 address) { return load_st_long(host_ram() + address); }

    static Bytes ram_bytes(u32 address, std::size_t count) {
        Bytes bytes(count);
        for (u8& byte : bytes) byte = ram_read_byte(address++);
        return bytes;
    }

    static std::vector<u16> ram_words(u32 address, std::size_t count) {
        std::vector<u16> words(count);
        for (std::size_t i = 0; i < count; ++i) words[i] = ram_read_word(address + 2 * i);
        return words;
    }

    /// Writes registers between slices, as if at cycle `stamp`.
    static void poke(u32 address, u8 value, i32 stamp = 0) { io_write_byte(address, value, stamp); }
    static void poke_word(u32 address, u16 value, i32 stamp = 0) { io_write_word(address, value, stamp); }
    static u8 peek(u32 address, i32 stamp = 0) { return u8(io_read_byte(address, stamp)); }

    /// The two host pixels of ST pixel `x` in row `y` of the last picture.
    static PixelPair pixel(int x, int y) { return video_frame_for_read().line(2 * y)[x]; }
};

}  // namespace mirvo
