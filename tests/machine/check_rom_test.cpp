// The check ROM, and what a frame costs.
#include <cstdlib>

#include "floppy/disk_image.h"
#include "harness/machine_test.h"
#include "sound/mixer.h"
#include "video/osd.h"

namespace mirvo {
namespace {

// Counts the calls of the operator new that is replaced at the end of the file, from any part of
// the program.
std::size_t allocations = 0;

struct CheckRom : MachineTest {
    CheckRom() {
        settings.disk_sound_enabled = false;
        power_on(check_rom());
        run_frames(20);
    }

    static std::vector<PixelPair> area(int left, int top, int width, int height) {
        std::vector<PixelPair> pixels;
        for (int i = 0; i < width * height; ++i) {
            // 40 and 42 skip the border, so that areas are given in coordinates of the ROM's
            // screen.
            pixels.push_back(pixel(40 + left + i % width, 42 + top + i / width));
        }
        return pixels;
    }

    static std::vector<PixelPair> text_at(int column, int row) { return area(8 * column, 8 * row, 8, 8); }
};

TEST_F(CheckRom, EchoesAKeyAndPlaysANote) {
    EXPECT_EQ(std::ranges::max(mixer.output()), 0);
    // Serves as the reference glyph, so that the test need not know the font: the key changes the
    // cell at column 13 of row 18 and leaves the one at 14.
    const auto zero = text_at(13, 20);
    EXPECT_EQ(text_at(13, 18), zero);
    input.keys[0x10] = true;
    run_frames(3);
    EXPECT_NE(text_at(13, 18), zero);
    EXPECT_EQ(text_at(14, 18), zero);
    EXPECT_GT(std::ranges::max(mixer.output()), 2000);
}

TEST_F(CheckRom, MovesItsPointerWithTheMouse) {
    const auto pointer = area(280, 150, 8, 8);
    // -275 does not fit into one mouse packet; it takes three, -128, -128 and -19.
    input.mouse = {.dx = -275, .dy = 20};
    run_frames(4);
    EXPECT_EQ(area(5, 170, 8, 8), pointer);
    EXPECT_NE(area(280, 150, 8, 8), pointer);
}

TEST_F(CheckRom, TellsWhetherDriveACanBeRead) {
    settings.fast_disk = true;
    machine_reset(Reset::cold);
    run_frames(20);
    // Taken while the drive is empty, as the reference for the same cell after the warm reset.
    const auto without_disk = text_at(13, 22);
    write_file("disk.st", st_image(1, 80, 9));
    disk_image_insert(drive_a, "disk.st");
    machine_reset(Reset::warm);
    run_frames(20);
    EXPECT_EQ(ram_bytes(0x2000, 512), *disk_image_read_sector(drive_a, {0, 0, 1}));
    EXPECT_NE(text_at(13, 22), without_disk);
}

TEST_F(CheckRom, AFrameAllocatesNothing) {
    settings.show_profile = settings.show_sound_scope = true;
    osd_add("");
    osd_add("");
    input.keys[0x10] = true;
    const std::size_t before = allocations;
    run_frames(60);
    // The fixture has allocated already, so a count of 0 would mean that the replaced operator is
    // not in use and that the next check proves nothing.
    EXPECT_GT(before, 0U);
    EXPECT_EQ(allocations, before);
}

}  // namespace
}  // namespace mirvo

// Out of line, or GCC takes the pairing of malloc and free for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++mirvo::allocations;
    return std::malloc(size);
}
// Goes through the counted form, so that nothrow allocations count too.
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return operator new(size);
}
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
