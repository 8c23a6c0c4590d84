// EmuTOS, the free TOS, running on both models without a disk.
#include <set>

#include "harness/machine_test.h"

namespace mirvo {
namespace {

// What EmuTOS leaves at 0x380 when it has panicked.
constexpr u32 panic_marker = 0x12345678;

struct Tos : MachineTest {
    static constexpr int frames_to_desktop = 2500;

    void SetUp() override {
        if (!is_directory(tos_images())) GTEST_SKIP() << "No TOS images in " << tos_images();
    }

    // Starts the image on `model` and gives it time to reach its desktop; returns the picture.
    static std::vector<PixelPair> boot_to_desktop(const char* image, MachineType model) {
        settings.machine_type = model;
        power_on(contents_of(tos_images() / image));
        for (int frame = 0; frame < frames_to_desktop; ++frame) {
            if (!machine_run_frame()) {
                ADD_FAILURE() << "crashed at " << std::hex << cpu.pc;
                break;
            }
        }
        EXPECT_NE(ram_long(0x380), panic_marker) << "the TOS has panicked";
        std::vector<PixelPair> picture;
        for (int y = 0; y < picture_height; ++y) {
            const PixelPair* line = video_frame_for_read().line(2 * y);
            picture.insert(picture.end(), line, line + picture_width);
        }
        return picture;
    }
};

TEST_F(Tos, EachImageStartsOnEachModel) {
    for (const char* image : {"etos192us.img", "etos256us.img"}) {
        for (const MachineType model : {MachineType::stfm, MachineType::ste}) {
            SCOPED_TRACE(text("%s on the %s", image, model == MachineType::ste ? "STE" : "STFM"));
            reset_all_state();
            const std::vector<PixelPair> picture = boot_to_desktop(image, model);
            EXPECT_GE(std::set(picture.begin(), picture.end()).size(), 3U)
                << "a desktop has its colours, a border and a pointer";
        }
    }
}

// The STE's TOS draws through the blitter, the STFM's with the processor.
TEST_F(Tos, TheBlitterDrawsTheSameDesktopAsTheProcessor) {
    const std::vector<PixelPair> drawn_by_processor = boot_to_desktop("etos192us.img", MachineType::stfm);
    reset_all_state();
    const std::vector<PixelPair> drawn_by_blitter = boot_to_desktop("etos192us.img", MachineType::ste);
    ASSERT_EQ(drawn_by_blitter.size(), drawn_by_processor.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < drawn_by_processor.size(); ++i) {
        differing += drawn_by_blitter[i] != drawn_by_processor[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0U) << "pixels differ";
}

}  // namespace
}  // namespace mirvo
