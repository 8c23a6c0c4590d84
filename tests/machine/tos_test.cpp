// EmuTOS, the free TOS, on both models: without a disk, and running programs of our own from one.
#include <set>

#include "floppy/disk_image.h"
#include "harness/machine_test.h"
#include "harness/tos_programs.h"
#include "sound/dma_sound.h"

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

    // Starts the image on `model` with `disk` in drive A.
    static void boot_from(const char* image, MachineType model, const Path& disk) {
        settings.machine_type = model;
        ASSERT_TRUE(disk_image_insert(drive_a, disk));
        power_on(contents_of(tos_images() / image));
    }

    // A minute of the machine's time is enough for a TOS to start and load what is in its AUTO folder.
    static void run_until_signal(u8 value, int frame_limit = 3000) {
        for (int frame = 0; frame < frame_limit && program_signal() != value; ++frame) {
            ASSERT_TRUE(machine_run_frame()) << "crashed at " << std::hex << cpu.pc;
        }
        ASSERT_EQ(program_signal(), value) << "the program has not come so far";
    }

    // Each image on each model.
    template <typename Check>
    static void on_each(const Check& check) {
        for (const char* image : {"etos192us.img", "etos256us.img"}) {
            for (const MachineType model : {MachineType::stfm, MachineType::ste}) {
                SCOPED_TRACE(text("%s on the %s", image, model == MachineType::ste ? "STE" : "STFM"));
                reset_all_state();
                check(image, model);
            }
        }
    }
};

TEST_F(Tos, EachImageStartsOnEachModel) {
    on_each([](const char* image, MachineType model) {
        const std::vector<PixelPair> picture = boot_to_desktop(image, model);
        EXPECT_GE(std::set(picture.begin(), picture.end()).size(), 3U)
            << "a desktop has its colours, a border and a pointer";
    });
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

// The TOS learns of the change from the write-protect sensor, which the disk covers as it slides in.
TEST_F(Tos, ADiskChangedWhileAProgramWaitsIsReadAfreshAndKeepsItsFiles) {
    on_each([&](const char* image, MachineType model) {
        make_disk("one.st", 0x1111'1111, {{"AUTO/LIST.PRG", listing_program()}, {"ONE.TXT", "one"}});
        make_disk("two.st", 0x2222'2222, {{"TWO.TXT", "two"}, {"KEEP.TXT", std::string(5000, 'k')}});
        boot_from(image, model, "one.st");
        run_until_signal(1);
        ASSERT_TRUE(disk_image_insert(drive_a, "two.st"));
        run_frames(50);  // as long as a user takes to press a key
        input.keys[57] = true;
        run_frames(10);
        input.keys = {};
        run_until_signal(2);
        disk_image_eject(drive_a);

        EXPECT_EQ(run_command("mtype -i two.st ::SEEN.TXT"), "TWO.TXT\nKEEP.TXT\n");
        EXPECT_EQ(run_command("mtype -i two.st ::TWO.TXT"), "two");
        EXPECT_EQ(run_command("mtype -i two.st ::KEEP.TXT"), std::string(5000, 'k'));
        EXPECT_EQ(run_command("mdir -b -i one.st ::"), "::/AUTO/\n::/ONE.TXT\n");
    });
}

}  // namespace
}  // namespace mirvo
