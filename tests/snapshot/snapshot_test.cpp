/*
 * Saves a machine that runs a busy program, loads the file into the same or a fresh machine, and
 * checks that it goes on alike. The helpers split a file into tagged chunks and join them again,
 * so that tests can compare states chunk by chunk or edit one body and load the result. Saving is
 * also how a test takes the machine's whole state for comparison, so a state that is left out of
 * the chunks has to be checked separately, as the picture is.
 */
#include <lzo/lzo1x.h>

#include "app/rom_list.h"
#include "app/snapshots.h"
#include "board/mfp.h"
#include "cpu/core/breakpoints.h"
#include "floppy/disk_image.h"
#include "floppy/fdc.h"
#include "harness/machine_test.h"

#include "machine/io.h"
#include "machine/rom.h"
#include "machine/scheduler.h"
#include "screenshot/capture.h"
#include "video/renderer.h"

namespace mirvo {
namespace {

namespace fs = std::filesystem;

// A reader and writer of the container that owe nothing to the real ones.
using Chunks = std::vector<std::pair<std::string, std::string>>;

// Each value becomes four bytes, lowest first, so -1 gives four bytes of 0xFF. The i64 elements
// take signed and unsigned 32-bit values alike without narrowing.
std::string words(std::initializer_list<i64> values) {
    std::string bytes;
    for (const i64 value : values) {
        bytes += {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
    }
    return bytes;
}

// The casts to u8 stop a byte above 0x7F from being sign-extended over the others. at() throws
// when the bytes end too early.
u32 word_at(const std::string& bytes, std::size_t at) {
    return u8(bytes.at(at)) | u8(bytes.at(at + 1)) << 8 | u8(bytes.at(at + 2)) << 16 |
           u8(bytes.at(at + 3)) << 24;
}

// The length counts the closing zero: "a.st" is stored as 5 and five bytes, an empty string as 1
// and a single zero.
std::string counted(const std::string& value) { return words({std::ssize(value) + 1}) + value + '\0'; }

Chunks split(const std::string& file) {
    Chunks chunks;
    // A chunk is a tag of four characters, a length that leaves out these eight header bytes, and
    // the body.
    for (std::size_t at = 0; at < file.size(); at += 8 + word_at(file, at + 4)) {
        chunks.emplace_back(file.substr(at, 4), file.substr(at + 8, word_at(file, at + 4)));
    }
    return chunks;
}

std::string joined(const Chunks& chunks) {
    std::string file;
    for (const auto& [tag, body] : chunks) file.append(tag).append(words({std::ssize(body)})).append(body);
    return file;
}

// The tag must be present, with its trailing space in the case of "IT! ". The reference lets a
// test edit the body in place, and joined then writes the new length.
std::string& body(Chunks& chunks, const std::string& tag) {
    return std::ranges::find(chunks, tag, &Chunks::value_type::first)->second;
}

Bytes unpacked(const std::string& block) {
    EXPECT_EQ(word_at(block, 4), block.size() - 8);
    const Bytes packed(block.begin() + 8, block.end());
    Bytes raw(word_at(block, 0));
    // On entry this is the room in the output buffer, on return the number of bytes produced.
    lzo_uint size = raw.size();
    EXPECT_EQ(lzo1x_decompress_safe(packed.data(), packed.size(), raw.data(), &size, nullptr), LZO_E_OK);
    EXPECT_EQ(size, raw.size());
    return raw;
}

std::string packed(const Bytes& raw) {
    std::vector<lzo_align_t> dictionary(LZO1X_1_MEM_COMPRESS / sizeof(lzo_align_t) + 1);
    // LZO can make data that does not compress larger, so the buffer has room for its worst case,
    // and only the part that was filled is kept.
    std::string block(raw.size() + raw.size() / 16 + 67, '\0');
    lzo_uint size = 0;
    lzo1x_1_compress(raw.data(), raw.size(), reinterpret_cast<u8*>(block.data()), &size, dictionary.data());
    return words({std::ssize(raw), i64(size)}) + block.substr(0, size);
}

// Timers, colours, a note, a looping sample, keys and a floppy read, each of which leaves its traces in
// registers or RAM.
const std::string busy_program = R"(
        set_video_base 0x70000; lea 0x70000,a4; lea RESULTS,a5
        move.l #on_vbl,VBL_VECTOR; move.l #on_a,TIMER_A_VECTOR; move.l #on_b,TIMER_B_VECTOR
        move.l #on_key,ACIA_VECTOR; move.l #on_fdc,FDC_VECTOR; move.b #0x40,VR
        move.b #99,TADR; move.b #5,TACR; move.b #20,TBDR; move.b #8,TBCR; move.b #0x21,IMRA; move.b #0xc0,IMRB
        set_ym 0,#0x55; set_ym 14,#4
        move.b #3,DMA_SOUND+3; move.b #3,DMA_SOUND+0xf; move.b #1,DMA_SOUND+0x11
        move.b #0x81,DMA_SOUND+0x21; move.b #3,DMA_SOUND+1
        set_dma_address 0x20000
        move.w #0x84,DMA_MODE; move.w #3,FDC; move.w #0x90,DMA_MODE; move.w #1,FDC
        move.w #0x80,DMA_MODE; move.w #0x80,FDC
        move.w #0x2300,sr
1:      addq.l  #1,d0; bra.s 1b
on_vbl: move.l  d0,(a4)+; set_ym 7,#0xfe; set_ym 8,#12; rte
on_a:   add.l   d0,d1; rte
on_b:   addq.w  #1,d2; move.w d2,PALETTE; rte
on_key: move.b  ACIA_DATA,(a5)+; rte
on_fdc: move.l  d0,d3; move.w FDC,d4; rte)";

struct Snapshot : MachineTest {
    Snapshot() {
        // Index 0 is 0x80000 bytes of RAM, the size that the layout test expects to unpack.
        settings.ram_size_index = 0;
        settings.machine_type = MachineType::ste;
        settings.drive_a_path = "a.st";
        write_file("a.st", st_image(2, 80, 9));
        disk_image_insert(drive_a, "a.st");
        boot(busy_program);
        run_frames(3);
    }

    static Chunks saved() {
        EXPECT_TRUE(snapshot_save("saved"));
        return split(text_in("saved"));
    }

    static bool load(const std::string& file) {
        write_text("edited", file);
        return snapshot_load("edited");
    }

    auto state_after_a_key_and_some_frames() {
        input.keys[0x1E] = true;
        run_frames(100);
        input.keys = {};
        // The pixels are copied, since the view would show whatever later frames draw.
        const ByteView picture = display.picture.pixels;
        return std::pair(saved(), Bytes(picture.begin(), picture.end()));
    }
};

TEST_F(Snapshot, AFreshMachineGoesOnAsTheSavedOneDid) {
    // Goes on to the next event, so that the save falls inside a frame and in the middle of the
    // floppy read. The checks after the run make sure that the key, the interrupt and the sector
    // really left their traces to compare.
    cpu_exec(run_next_event());
    ASSERT_NE(fdc.timing_state, FdcTimingState::idle);
    ASSERT_TRUE(snapshot_save("slot"));
    const auto [expected, expected_picture] = state_after_a_key_and_some_frames();
    ASSERT_EQ(ram_read_byte(results), 0x1E);
    ASSERT_NE(cpu.d(3), 0U);
    ASSERT_EQ(ram_bytes(0x20000, 512), *disk_image_read_sector(drive_a, {0, 1, 3}));

    // The snapshot names its TOS by path. The busy ROM is moved aside while boot writes its own
    // tos.rom, and then put back under the name that the load will look for.
    fs::rename("tos.rom", "busy.rom");
    reset_all_state();
    boot();
    run_frames(7);
    fs::rename("busy.rom", "tos.rom");
    ASSERT_TRUE(snapshot_load("slot"));
    EXPECT_EQ(drive_a.sliding_until, cpu.odometer + disk_sliding_cycles)
        << "it slides in at the saved moment";
    const auto [actual, picture] = state_after_a_key_and_some_frames();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(actual.at(i) == expected[i]) << expected[i].first;
    }
    EXPECT_TRUE(picture == expected_picture);
}

TEST_F(Snapshot, TheFileHasItsLayout) {
    breakpoint_list.toggle(0x1234);
    Chunks chunks = saved();
    std::string tags;
    for (const auto& chunk : chunks) tags += chunk.first;
    ASSERT_EQ(tags, "MAINSHOT68K!MFP!IT! FDC!SHFTKEYBSND!RAM!BLT!DAC!");

    // Sizes cover the whole body and offsets count from its start, version word included. MAIN
    // adds up as 8 + 16 + 9 + 4 + 12 = 49. Register blocks keep the hardware's offsets and byte
    // order: the palette at 0xFF8240 lies 64 bytes into the block that starts at 76 in SHFT.
    const struct {
        const char* tag;
        std::size_t size, offset;
        std::string bytes;
    } fields[] = {
        {"MAIN", 49, 0,
         words({2, 1}) + counted("Mirvo v1.50") + counted("a.st") + words({-1}) + counted("tos.rom")},
        {"68K!", 124, 0, words({2, cpu.d(0), cpu.a(0), cpu.interrupts[0], cpu.d(1)})},
        {"68K!", 124, 104, words({cpu.pc, cpu.odometer, cpu.sr, 1, 0x1234})},
        {"MFP!", 312, 4 + 0x13, "\x21"},
        {"MFP!", 312, 260, words({mfp.timer(Timer::a).next_expiry})},
        {"IT! ", 36, 28, words({scheduler.line_next, scheduler.frame_counter})},
        {"FDC!", 68, 0, words({2, fdc.completion_time})},
        {"FDC!", 68, 16, words({0, 3})},
        {"FDC!", 68, 64, words({4})},
        {"SHFT", 336, 0, words({2, 0x70000, 0x70000})},
        {"SHFT", 336, 76 + 64, {char(cpu.d(2) >> 8), char(cpu.d(2))}},
        {"KEYB", 72, 0, words({1, 0, 1, 1, 0, 199, 319, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 0})},
        {"SND!", 22, 0, words({1, 1}) + "\x55"},
        {"SND!", 22, 15, "\xFE\x0C"},
        {"BLT!", 260, 0, words({1})},
        {"DAC!", 292, 0, words({1}) + std::string("\0\x03\0\x03", 4)},
        {"DAC!", 292, 260, words({0x30000, 0x30100})},
    };
    for (const auto& field : fields) {
        EXPECT_EQ(body(chunks, field.tag).size(), field.size) << field.tag;
        EXPECT_EQ(body(chunks, field.tag).substr(field.offset, field.bytes.size()), field.bytes) << field.tag;
    }
    // The thumbnail is 400 by 300 pixels of two bytes, still zero because nothing here has
    // captured the screen.
    EXPECT_TRUE(unpacked(body(chunks, "SHOT").substr(4)) == Bytes(240'000));
    EXPECT_EQ(body(chunks, "RAM!").substr(0, 8), words({1, 0}));
    EXPECT_TRUE(unpacked(body(chunks, "RAM!").substr(8)) == Bytes(host_ram(), host_ram() + 0x80000));
}

TEST_F(Snapshot, VersionOneBodiesAndFilesWithFewChunksLoad) {
    Chunks chunks = saved();
    const auto registers = cpu.registers;
    Chunks old{{"MAIN", words({1, 0}) + counted("Mirvo v1.00") + counted("")}};
    for (const auto& [tag, size] : {std::pair{"68K!", 116}, {"FDC!", 64}, {"SHFT", 332}}) {
        // The version word becomes 1 and the end is cut off. For 68K! that removes the breakpoint
        // list, which starts at 116, and for FDC! and SHFT the last word.
        old.emplace_back(tag, words({1}) + body(chunks, tag).substr(4, size - 4));
    }
    // Moves the machine on, so that the registers match again only if the load restores them.
    run_frames(100);
    breakpoint_list.toggle(2);
    ASSERT_TRUE(load(joined(old)));
    EXPECT_FALSE(machine_is_ste());
    EXPECT_FALSE(drive_a.loaded);
    EXPECT_TRUE(tos.loaded);
    EXPECT_EQ(cpu.registers, registers);
    EXPECT_THAT(breakpoint_list.addresses, IsEmpty());
    EXPECT_NE(fdc.timing_state, FdcTimingState::idle);
}

TEST_F(Snapshot, SurplusBreakpointsAreDropped) {
    Chunks chunks = saved();
    for (const auto& [stored, kept] : {std::pair{300, 256U}, {-1, 0U}}) {
        // Replaces the count at 116 and all that follows. A count of -1 comes without addresses;
        // 300 comes with as many copies of 0x02020202, and the 256 that are kept show that
        // duplicates are not merged.
        body(chunks, "68K!")
            .replace(116, std::string::npos, words({stored}) + std::string(4 * std::max(stored, 0), '\2'));
        ASSERT_TRUE(load(joined(chunks)));
        EXPECT_EQ(breakpoint_list.addresses.size(), kept);
    }
}

TEST_F(Snapshot, ADamagedFileChangesNothing) {
    const Chunks good = saved();
    const std::string file = joined(good);
    const auto with = [&](const char* tag, std::size_t offset, const std::string& bytes) {
        Chunks chunks = good;
        // Overwrites as many bytes as it is given, so the length stays the same, except at the
        // very end of a body: four bytes at 292 in DAC! make it longer.
        body(chunks, tag).replace(offset, bytes.size(), bytes);
        return joined(chunks);
    };
    // The running machine must differ from the saved one, or a load that took over part of a
    // damaged file would go unnoticed.
    run_frames(1);
    const Chunks before = saved();
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"cut in a body", file.substr(0, file.size() - 1)},
        {"cut in a header", file + "BLT!"},
        {"unknown tag", file + "WHAT" + words({0})},
        {"short body", file + "BLT!" + words({4, 1})},
        {"long body", with("DAC!", 292, "more")},
        {"newer version", with("MAIN", 0, words({3}))},
        {"huge string", with("MAIN", 8, words({-1}))},
        {"huge block", with("RAM!", 8, words({0x7FFFFFFF}))},
        {"damaged block", with("RAM!", 8, words({0x1000}))},
        {"RAM size", with("RAM!", 4, words({77}))},
        {"odometer", with("68K!", 108, words({-0x7FFFFFFF}))},
        {"timer without ticks", with("MFP!", 264, words({0}))},
        {"timer without a period", with("MFP!", 268, words({0}))},
        {"event far behind", with("IT! ", 12, words({-0x7FFFFFFF}))},
        {"unknown event", with("IT! ", 4, words({9}))},
        {"floppy step", with("FDC!", 8, words({7}))},
        {"floppy step far ahead", with("FDC!", 4, words({0x7FFFFFFF}))},
        {"DMA address", with("FDC!", 40, words({0x1000000}))},
        {"sector count", with("FDC!", 56, words({-1}))},
        {"DMA sound without a sample period", with("DAC!", 288, words({0}))},
        {"DMA sound volume", with("DAC!", 276, words({-5}))},
        {"small thumbnail", with("SHOT", 4, packed(Bytes(1000)))},
    };
    for (const auto& [what, damaged] : cases) {
        EXPECT_FALSE(load(damaged)) << what;
        // Stops at the first difference, because the later cases would be compared with a state
        // that has already changed.
        ASSERT_TRUE(saved() == before) << what;
    }
}

TEST_F(Snapshot, AFullDiskLeavesTheOldSlot) {
    const Chunks old = saved();
    // Without this frame the new snapshot could equal the old one, and an overwritten slot would
    // not show.
    run_frames(1);
    {
        const FileSizeLimit limit(1000);
        EXPECT_FALSE(snapshot_save("saved"));
    }
    EXPECT_TRUE(split(text_in("saved")) == old);
}

TEST_F(Snapshot, TheTosEntryIsChosenByItsPathAndNotByItsId) {
    rom_list_set_active(rom_list_add("tos.rom")->id);
    saved();
    // The list is refilled in another order, with other.rom first where tos.rom was before, so
    // going by the stored position or id could pick the wrong entry.
    rom_list = {};
    write_file("other.rom", check_rom());
    rom_list_set_active(rom_list_add("other.rom")->id);
    rom_list_add("tos.rom");
    rom_load("other.rom");
    ASSERT_TRUE(snapshot_load("saved"));
    EXPECT_EQ(rom_list_active_tos()->path, "tos.rom");
    EXPECT_EQ(tos.path, "tos.rom");
}

// The renderer's palette and resolution are in the chunk, so a program that set them long ago gets them back.
using SnapshotColours = MachineTest;

TEST_F(SnapshotColours, ComeBackWithTheResolutionWithoutAWrite) {
    // The colour and resolution are written once and then the program only loops, so after the
    // load they can come from nowhere but the snapshot.
    boot("move.w #0x700,PALETTE; move.b #1,RESOLUTION; 1: bra.s 1b");
    run_frames(2);
    shot_capture_screen();
    // A copy, because the second capture overwrites capture_image.
    const Thumbnail red = capture_image;
    ASSERT_TRUE(snapshot_save("red"));
    io_write_word(0xFF8240, 0x070, 0);
    io_write_byte(0xFF8260, 0, 0);
    // Lets the renderer take up the changed colour and resolution, so that the load has something
    // to undo.
    run_frames(2);
    ASSERT_TRUE(snapshot_load("red"));
    run_frames(2);
    shot_capture_screen();
    EXPECT_TRUE(capture_image == red);
    EXPECT_EQ(renderer.render_resolution, 1U) << "the reset that the load makes is not replayed after it";
}

}  // namespace
}  // namespace mirvo
