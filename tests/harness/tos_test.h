// The fixture for tests that run EmuTOS, the free TOS. They are skipped when its images are not at hand.
#pragma once

#include <map>

#include "harness/machine_test.h"
#include "harness/tos_programs.h"

namespace mirvo {

struct TosTest : MachineTest {
    /// What EmuTOS leaves at 0x380 when it has panicked.
    static constexpr u32 panic_marker = 0x12345678;
    /// The end of RAM as the TOS has sized it.
    static constexpr u32 phystop = 0x42E;
    static constexpr int frames_to_desktop = 2500;

    void SetUp() override {
        if (!is_directory(tos_images())) GTEST_SKIP() << "No TOS images in " << tos_images();
    }

    /// Starts the image on `model` and gives it time to reach its desktop; returns the picture.
    static std::vector<PixelPair> boot_to_desktop(const char* image, MachineType model) {
        settings.machine_type = model;
        power_on(contents_of(tos_images() / image));
        return run_to_desktop();
    }

    /// Gives a TOS that has just been started time to reach its desktop; returns the picture.
    static std::vector<PixelPair> run_to_desktop() {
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

    /// How many pixels of two pictures of the same size differ.
    static std::size_t pixels_differing(const std::vector<PixelPair>& one,
                                        const std::vector<PixelPair>& other) {
        EXPECT_EQ(one.size(), other.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < std::min(one.size(), other.size()); ++i) {
            differing += one[i] != other[i] ? 1 : 0;
        }
        return differing;
    }

    /// What the TOS found of the machine, by the names in its cookie jar.
    static std::map<std::string, u32> cookies() {
        std::map<std::string, u32> jar;
        for (u32 cookie = ram_long(0x5A0); cookie != 0 && ram_long(cookie) != 0; cookie += 8) {
            jar[std::string(text_of(ram_bytes(cookie, 4)))] = ram_long(cookie + 4);
        }
        return jar;
    }
};

/// The disks for a disk change under `listing_program()`: it starts from one.st, and two.st goes in while it
/// waits for a key.
inline void make_disks_to_change() {
    make_disk("one.st", 0x1111'1111, {{"AUTO/LIST.PRG", listing_program()}, {"ONE.TXT", "one"}});
    make_disk("two.st", 0x2222'2222, {{"TWO.TXT", "two"}, {"KEEP.TXT", std::string(5000, 'k')}});
}

/// Once the program has listed the second disk into it and both are out of the drive: what they hold.
inline void expect_the_second_disk_listed_and_both_kept() {
    EXPECT_EQ(run_command("mtype -i two.st ::SEEN.TXT"), "TWO.TXT\nKEEP.TXT\n");
    EXPECT_EQ(run_command("mtype -i two.st ::TWO.TXT"), "two");
    EXPECT_EQ(run_command("mtype -i two.st ::KEEP.TXT"), std::string(5000, 'k'));
    EXPECT_EQ(run_command("mdir -b -i one.st ::"), "::/AUTO/\n::/ONE.TXT\n");
}

}  // namespace mirvo
