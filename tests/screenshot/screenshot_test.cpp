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

// A decoder that keeps strictly to the format: every code is as wide as its table asks for. Besides the
// pixels it notes the size of its table at every clear code after the first, and at the end code.
struct GifCodes {
    Bytes indices;
    std::vector<std::size_t> table_at_clear;
    std::size_t table_at_end = 0;
};

GifCodes read_gif_codes(const Bytes& file) {
    Bytes data;
    for (std::size_t at = 792; file.at(at) != 0; at += 1 + file[at]) {
        put_bytes(data, ByteView(file).subspan(at + 1, file[at]));
    }
    const auto first_table = [] {
        std::vector<Bytes> table(258);
        for (unsigned code = 0; code < 256; ++code) table[code] = {u8(code)};
        return table;
    }();
    GifCodes codes;
    std::vector<Bytes> table = first_table;
    const Bytes* previous = nullptr;
    for (std::size_t position = 0;;) {
        const unsigned width = std::min<unsigned>(std::bit_width(table.size()), 12);
        std::size_t code = 0;
        for (unsigned i = 0; i < width; ++i, ++position) {
            code |= std::size_t{bit(data.at(position / 8), position % 8)} << i;
        }
        if (code == 257) {
            EXPECT_EQ((position + 7) / 8, data.size()) << "bytes after the end code";
            codes.table_at_end = table.size();
            return codes;
        }
        if (code == 256) {
            if (position != 9) codes.table_at_clear.push_back(table.size());
            table = first_table;
            previous = nullptr;
            continue;
        }
        if (previous) {
            Bytes added = *previous;
            added.push_back(code < table.size() ? table.at(code)[0] : (*previous)[0]);
            table.push_back(std::move(added));
        }
        previous = &table.at(code);
        put_bytes(codes.indices, *previous);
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

// The codes widen when the decoder's table reaches a power of two. When the last code before a clear or end
// code takes it there, that clear or end code is already one bit wider. These pictures were chosen for it.
TEST_F(Screenshot, GifCodesWidenAtResetsAndAtTheEndAsTheDecoderDoes) {
    // A block of random indices over and over, after a lead of black or of noise.
    const auto repeated = [](u32 period, u32 lead, bool noisy_lead = false) {
        std::mt19937 random(period), noise(7);
        std::vector<u32> block(period);
        for (u32& colour : block) colour = random() % 256;
        paint([&](u32 i) { return i >= lead ? block[(i - lead) % period] : noisy_lead ? noise() % 200 : 0; });
    };
    const auto noise_first = [](u32 noisy) {
        std::mt19937 random(1);
        paint([&](u32 i) { return i < noisy ? random() % 200 : 0; });
    };
    const struct {
        std::function<void()> paint;
        std::size_t at_clear, at_end;
    } cases[] = {
        {[&] { repeated(99, 15); }, 0, 512},         {[&] { repeated(152, 46); }, 0, 1024},
        {[&] { repeated(152, 10, true); }, 0, 1024},  // where a narrower end code would end on a byte
        {[&] { noise_first(502); }, 0, 2048},        {[&] { repeated(24, 46); }, 1024, 0},
        {[&] { repeated(219, 0); }, 2048, 0},
    };
    for (const auto& [paint_it, at_clear, at_end] : cases) {
        paint_it();
        const IndexedPicture picture = shot_build_palette(capture_image);
        const GifCodes codes = read_gif_codes(gif_write(picture));
        EXPECT_TRUE(codes.indices == picture.indices) << at_clear << " " << at_end;
        if (at_clear != 0) {
            EXPECT_THAT(codes.table_at_clear, testing::Contains(at_clear));
        }
        if (at_end != 0) {
            EXPECT_EQ(codes.table_at_end, at_end);
        }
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
