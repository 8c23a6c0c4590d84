#include <random>

#include "harness/machine_test.h"
#include "screenshot/capture.h"
#include "screenshot/gif.h"

namespace mirvo {
namespace {

struct Screenshot : MachineTest {
    Screenshot() { std::filesystem::create_directory("shot"); }

    static void paint(const std::function<u32(u32)>& rgb12_of_pixel) {
        for (u32 i = 0; i < picture_pixels; ++i) {
            const u32 colour = rgb12_of_pixel(i);
            capture_image[(299 - i / 400) * 400 + i % 400] =
                u16((colour & 0xF00) << 3 | (colour & 0xF0) << 2 | (colour & 0xF) << 1);
        }
    }

    // The file as ImageMagick sees it, against the capture.
    static void expect_decodes(const std::string& path) {
        const std::string rgb =
            run_command("convert -regard-warnings " + path + " -auto-orient -depth 8 rgb:-");
        ASSERT_EQ(rgb.size(), 3 * picture_pixels);
        for (u32 i = 0; i < rgb.size(); ++i) {
            const u16 captured = capture_image[(299 - i / 1200) * 400 + i / 3 % 400];
            ASSERT_EQ(u8(rgb[i]) >> 4, captured >> (11 - 5 * (i % 3)) & 15) << path << " pixel " << i / 3;
        }
    }
};

// Strictly by the format: every code has the width that the table asks for, up to the end code.
std::size_t gif_pixel_count(const Bytes& file) {
    Bytes data;
    for (std::size_t at = 792; file[at] != 0; at += 1 + file[at]) {
        put_bytes(data, ByteView(file).subspan(at + 1, file[at]));
    }
    std::vector<std::size_t> lengths(258, 1);
    std::size_t pixels = 0, previous = 0;
    for (std::size_t position = 0;;) {
        const unsigned width = std::min<unsigned>(std::bit_width(lengths.size()), 12);
        std::size_t code = 0;
        for (unsigned i = 0; i < width; ++i, ++position) {
            code |= std::size_t{bit(data.at(position / 8), position % 8)} << i;
        }
        if (code == 257) return (position + 7) / 8 == data.size() ? pixels : 0;
        if (code == 256) lengths.resize(258);
        if (code != 256 && previous != 0) lengths.push_back(previous + 1);
        previous = code == 256 ? 0 : lengths.at(code);
        pixels += previous;
    }
}

TEST_F(Screenshot, EveryFormatDecodesPixelForPixel) {
    std::mt19937 random(1);
    const struct {
        std::function<u32(u32)> picture;
        int colours;
    } cases[] = {
        {[](u32) { return 0; }, 1},
        {[](u32) { return 0x35F; }, 2},
        {[&](u32) { return random() % 4 * 0x123; }, 4},
        {[&](u32 i) { return i % 1000 < 300 ? 7 : random() % 256 * 13; }, 257},
        {[&](u32) { return random() % 256 * 13; }, 256},
        {[](u32 i) { return i / 7 % 4096; }, 4096},
    };
    for (const auto& [picture, colours] : cases) {
        paint(picture);
        EXPECT_EQ(shot_colour_count(), colours);
        for (const bool gif : {false, true}) {
            const SavedScreenshot saved = shot_save_file(gif);
            ASSERT_TRUE(saved.written);
            EXPECT_THAT(saved.path, testing::EndsWith(gif && colours <= 256 ? ".gif" : ".tga"));
            expect_decodes(saved.path);
        }
    }
    EXPECT_EQ(contents_of("shot/Mirvo_000.tga").size(), 18U + 3 + 2 * 938);
    EXPECT_EQ(contents_of("shot/Mirvo_003.tga").size(), 18U + 240'000);
}

// Noise of every length in a stretch makes the last code, and the last reset, fall on every table size.
TEST_F(Screenshot, GifCodesKeepTheirWidthAtResetsAndAtTheEnd) {
    for (u32 noisy = 0; noisy < 1100; noisy += noisy < 400 ? 1 : 7) {
        std::mt19937 random(1);
        const u32 start = noisy % 2 == 0 ? 0 : picture_pixels - noisy;
        paint([&](u32 i) { return i - start < noisy ? random() % 200 : 0; });
        ASSERT_EQ(gif_pixel_count(gif_write(shot_build_palette(capture_image))), picture_pixels) << noisy;
    }
}

TEST_F(Screenshot, TheCaptureIsThePictureAndFailuresAreReported) {
    for (const bool texture : {false, true}) {
        settings.use_texture = texture;
        power_on(check_rom());
        run_frames(20);
        shot_capture_screen();
        EXPECT_EQ(capture_image[(299 - 47) * 400], 0x7100) << "the first bar";
        expect_decodes(shot_save_file(true).path);
    }
    const FileSizeLimit full_disk(1000);
    EXPECT_FALSE(shot_save_file(true).written);
    EXPECT_FALSE(std::filesystem::exists("shot/Mirvo_002.gif"));
}

}  // namespace
}  // namespace mirvo
