/*
 * Checks how disk images are recognised, loaded, changed in memory and written back, using files
 * built in a sandbox folder. Inserting a path into drive_a first writes back what changed on the
 * disk before it, so many tests insert again, or eject, to see what reached the file. A refused
 * image leaves its reason in error_text and a drive in which no sector is found. Most expectations
 * are cut from one dump, in which the sectors lie by track, then side, then number.
 */
#include <map>

#include "floppy/disk_image.h"
#include "harness/machine_test.h"

namespace mirvo {
namespace {

namespace fs = std::filesystem;

struct Image : SandboxTest {
    const Bytes dump = st_image(2, 80, 9);

    static bool insert(const std::string& path, ByteView file) {
        write_file(path, file);
        return disk_image_insert(drive_a, path);
    }

    // A missing sector comes back empty, which keeps it apart from one that exists and holds
    // zeros.
    static Bytes sector(int track, int side, int number) {
        const Bytes* data = disk_image_read_sector(drive_a, {track, side, number});
        return data ? *data : Bytes();
    }

    static Bytes changed(Bytes file, std::size_t at, u8 value) {
        file[at] = value;
        return file;
    }

    // The index of a sector is track * 18 + side * 9 + number - 1 on this disk. Track 1, side 0,
    // sector 1 is 18, and track 79, side 1, sector 9 is 1439.
    Bytes dumped(int index) const { return {dump.begin() + 512 * index, dump.begin() + 512 * (index + 1)}; }

    // The 160 entries are the two sides of 80 tracks in turn, each with the nine sectors that lie
    // together in the dump.
    Bytes as_fdi() const {
        std::vector<FdiTrack> tracks(160);
        for (int track = 0; track < 160; ++track) {
            tracks[track] = {3, joined({ByteView(dump).subspan(track * 9 * 512, 9 * 512)})};
        }
        return fdi_image(2, tracks);
    }
};

TEST_F(Image, EveryFormatLoadsPlainAndFromArchivesMadeByZip) {
    write_file("a.st", dump);
    write_file("a.msa", msa_image(dump, 2, 80, 9));
    write_file("a.dim", dim_image(dump, 2, 80, 9));
    write_file("a.fdi", as_fdi());
    run_command("zip -q -9 packed.ZIP a.* && zip -q -0 stored.zip a.*");
    // Taken before any disk is changed, and compared after the last eject, when a write-back would
    // already have happened.
    std::map<std::string, Bytes> read_only;
    for (const char* path : {"a.dim", "a.fdi", "packed.ZIP", "stored.zip"}) {
        read_only[path] = contents_of(path);
    }
    for (const std::string folder : {"", "packed.ZIP/", "stored.zip/"}) {
        for (const std::string name : {"a.st", "a.msa", "a.dim", "a.fdi"}) {
            SCOPED_TRACE(folder + name);
            ASSERT_TRUE(disk_image_insert(drive_a, folder + name)) << drive_a.error_text;
            // Only a plain ST or MSA file can be written back. The writes below still succeed for
            // the others, but they stay in memory.
            EXPECT_EQ(drive_a.writable, folder.empty() && (name == "a.st" || name == "a.msa"));
            EXPECT_EQ(sector(1, 0, 1), dumped(18));
            EXPECT_EQ(sector(79, 1, 9), dumped(1439));
            for (const SectorId& missing : {SectorId{0, 0, 0}, {0, 0, 10}, {80, 0, 1}, {-1, 0, 1}}) {
                EXPECT_EQ(disk_image_read_sector(drive_a, missing), nullptr);
                EXPECT_FALSE(disk_image_write_sector(drive_a, missing, Bytes(512)));
            }
            EXPECT_TRUE(disk_image_write_sector(drive_a, {5, 1, 2}, Bytes(512, 9)));
            EXPECT_EQ(sector(5, 1, 2), Bytes(512, 9));
        }
    }
    // The name of a member is matched without regard to case, and an archive named without a
    // member can be inserted too.
    EXPECT_TRUE(disk_image_insert(drive_a, "packed.ZIP/A.ST"));
    EXPECT_TRUE(disk_image_insert(drive_a, "packed.ZIP"));
    EXPECT_FALSE(disk_image_insert(drive_a, "packed.ZIP/b.st"));
    run_command("mkdir folder && cp a.st folder/b.st && zip -q nested.zip folder/b.st");
    EXPECT_FALSE(disk_image_insert(drive_a, "nested.zip/b.st")) << "only the top level counts";
    disk_image_eject(drive_a);
    for (const auto& [path, contents] : read_only) EXPECT_TRUE(contents_of(path) == contents) << path;

    // Written to a pipe, a member's sizes follow its data, and its header says it holds nothing.
    run_command("zip -q -fz- - a.st | cat >piped.zip");
    EXPECT_FALSE(disk_image_insert(drive_a, "piped.zip"));
    EXPECT_EQ(drive_a.error_text, "The compressed data is damaged.");
}

TEST_F(Image, WithoutABootSectorTheSizeGivesTheGeometry) {
    // The files hold only zeros, so the number of sectors has to decide. 720 could also be two
    // sides of 40 tracks but is taken as one side of 80, and 360 as 36 tracks of ten. 1443 is no
    // multiple of 9, 10 or 11, and 1830 would need 183 tracks of ten, so neither gets a geometry.
    const std::pair<int, std::optional<Geometry>> cases[] = {
        {1440, {{2, 80, 9}}},  {720, {{1, 80, 9}}},  {1600, {{2, 80, 10}}}, {810, {{1, 81, 10}}},
        {1760, {{2, 80, 11}}}, {360, {{1, 36, 10}}}, {1441 + 2, {}},        {1830, {}},
    };
    for (const auto& [sectors, geometry] : cases) {
        write_file("blank.st", Bytes(sectors * 512));
        const auto info = disk_image_probe("blank.st");
        EXPECT_EQ(info ? std::optional(info->layout.geometry) : std::nullopt, geometry) << sectors;
    }
}

TEST_F(Image, ADimFileMayHoldOnlyTheTracksInUse) {
    // This is 721 whole sectors and 100 bytes of the next. Track 40, side 0, sector 2 has index
    // 721, so it gets those 100 bytes and 412 zeros. The sectors after it exist and read as zeros.
    const std::size_t used = (40 * 18 + 1) * 512 + 100;
    ASSERT_TRUE(insert("a.dim", dim_image(ByteView(dump).first(used), 2, 80, 9)));
    EXPECT_EQ(sector(40, 0, 1), dumped(720));
    EXPECT_EQ(sector(40, 0, 2), joined({ByteView(dump).subspan(721 * 512, 100), Bytes(412)}));
    EXPECT_EQ(sector(79, 1, 9), Bytes(512));
}

TEST_F(Image, AnMsaTrackHoldsAsManySectorsAsTheDiskHasRoomFor) {
    const Bytes eighteen = st_image(1, 80, 18);
    ASSERT_TRUE(insert("a.msa", msa_image(eighteen, 1, 80, 18))) << drive_a.error_text;
    EXPECT_EQ(sector(79, 0, 18), Bytes(eighteen.end() - 512, eighteen.end()));
    EXPECT_TRUE(disk_image_write_sector(drive_a, {79, 0, 18}, Bytes(512, 9)));
    // Writes the change back and unpacks the file again, so the sector below has been through both
    // directions.
    ASSERT_TRUE(disk_image_insert(drive_a, "a.msa"));
    EXPECT_EQ(sector(79, 0, 18), Bytes(512, 9));
    EXPECT_EQ(sector(0, 0, 1), Bytes(eighteen.begin(), eighteen.begin() + 512));

    // A track of 130 * 512 = 66,560 bytes is longer than the two-byte length in front of an MSA
    // track can express, so it can be loaded packed but might not fit when written back.
    const Bytes one_track = mixed_bytes(130 * 512);
    ASSERT_TRUE(insert("b.msa", msa_image(one_track, 1, 1, 130))) << drive_a.error_text;
    EXPECT_EQ(sector(0, 0, 130), Bytes(one_track.end() - 512, one_track.end()));
    EXPECT_FALSE(drive_a.writable) << "its tracks are too long to be written back";
}

TEST_F(Image, ADiskWithoutSectorsLoadsAndFindsNone) {
    const std::pair<const char*, Bytes> cases[] = {
        {"a.msa", msa_image({}, 1, 80, 0)},
        {"a.dim", dim_image(dump, 0, 80, 9)},
        {"a.fdi", changed(as_fdi(), 0x90, 0xFF)},
    };
    // Such an image counts as inserted, and every lookup has to cope with a disk that has nothing
    // to find.
    for (const auto& [path, file] : cases) {
        ASSERT_TRUE(insert(path, file)) << path << ": " << drive_a.error_text;
        EXPECT_THAT(sector(0, 0, 1), IsEmpty()) << path;
    }
}

TEST_F(Image, FdiCommandsBuildATracksOwnLayout) {
    // Each sector has a fill byte of its own, so the checks can tell which data went with which
    // number.
    const Bytes block = joined({Bytes{0, 0x01, 0x08, 1, 2, 0x0A, 0, 9, 1, 2, 0x15, 7, 0x19}, Bytes(512, 1),
                                Bytes{0x1C, 0, 2, 66, 3}, Bytes(1024, 2), Bytes{0x13, 9, 0, 1, 0, 0x1B, 0},
                                Bytes(130, 3), Bytes{0x1D, 3}, Bytes(512, 4), Bytes{0xFF}});
    ASSERT_TRUE(insert("a.fdi", fdi_image(1, {{0xE2, block}})));
    EXPECT_EQ(sector(0, 0, 7), Bytes(512, 1));
    EXPECT_EQ(sector(0, 0, 66), Bytes(1024, 2));
    EXPECT_EQ(sector(0, 0, 3), Bytes(512, 4));
    EXPECT_THAT(sector(0, 0, 1), IsEmpty()) << "its ID names another track";
    // Sector 66 holds 1024 bytes, and a write of another length is refused.
    EXPECT_FALSE(disk_image_write_sector(drive_a, {0, 0, 66}, Bytes(512)));
}

TEST_F(Image, DamagedFilesAreRefusedWithAReasonAndLeftAlone) {
    const auto cut = [](Bytes file) { return Bytes(file.begin(), file.end() - 10); };
    const Bytes msa = msa_image(dump, 2, 80, 9);
    // Each of the 400 sectors brings 7 + 128 bytes but claims size code 6, which stands for 128 <<
    // 6 = 8192. The file of some 54,000 bytes thus promises over three million.
    Bytes promising_more{0};
    for (int number = 1; number <= 400; ++number) {
        put_bytes(promising_more, joined({Bytes{0x13, 0, 0, u8(number), 6, 0x1A, 0}, Bytes(128)}));
    }
    promising_more.push_back(0xFF);
    // In a zip file the member's data follows a header of 30 bytes and its name, here four. Offset
    // 5000 is therefore byte 4966 of the dump, and changing it breaks the checksum. The other
    // offsets lie in the header: 6 holds the flags, 8 the method, 14 the checksum and 25 the top
    // byte of the unpacked size.
    const std::pair<Bytes, const char*> cases[] = {
        {Bytes(100), "Unknown image format."},
        {joined({msa, Bytes(1 << 20)}), "too large"},
        {cut(msa), "cut short"},
        {changed(msa, 8, 0xFF), "geometry"},
        {changed(msa, 2, 1), "geometry"},
        {changed(as_fdi(), 0x8F, 200), "geometry"},
        {fdi_image(1, {{0, Bytes(10)}}), "Unsupported FDI Track type."},
        {fdi_image(1, {{4, Bytes(9 * 512)}}), "cut short"},
        {fdi_image(1, {{0xE2, {1}}}), "Only MFM Track encoding supported."},
        {fdi_image(1, {{0xE2, {0, 0x17}}}), "CRC error in sector !"},
        {fdi_image(1, {{0xE2, {0, 0x20}}}), "ERROR: Unknown command byte in FDI file !"},
        {fdi_image(1, {{0xE2, {0, 0x15, 1}}}), "ERROR: End track command (FF) not found in FDI file"},
        {fdi_image(1, {{0xE2, {0, 0xFF}}}), "ERROR: End track command (FF) not found in FDI file"},
        {fdi_image(1, {{0xE2, {0, 0x13, 0, 0, 1, 7, 0xFF}}}), "too large"},
        {fdi_image(1, {{0xE2, promising_more}}), "larger than the file"},
        {changed(zip_member("a.st", dump, false), 5000, dump[4966] + 1), "CRC"},
        {changed(zip_member("a.st", dump, true), 14, 0), "CRC"},
        {changed(zip_member("a.st", dump, true), 6, 1), "encrypted"},
        {changed(zip_member("a.st", dump, true), 8, 12), "method"},
        {changed(zip_member("a.st", dump, true), 25, 0x7F), "too large"},
        {cut(zip_member("a.st", dump, true)), "cut short"},
    };
    for (const auto& [file, reason] : cases) {
        // A working disk goes in first, so the empty sector below proves that a refused file does
        // not leave the old disk in the drive.
        ASSERT_TRUE(insert("good.st", dump));
        EXPECT_FALSE(insert("bad", file)) << reason;
        EXPECT_THAT(drive_a.error_text, HasSubstr(reason));
        EXPECT_THAT(sector(0, 0, 1), IsEmpty());
        disk_image_eject(drive_a);
        EXPECT_TRUE(contents_of("bad") == file);
    }
}

TEST_F(Image, AWriteBackChangesOnlyWhatWasWritten) {
    // The sector added at the end lies outside the geometry and has to survive the write-back.
    Bytes expected = joined({dump, Bytes(512, 3)});
    ASSERT_TRUE(insert("a.st", expected));
    disk_image_write_sector(drive_a, {1, 0, 1}, Bytes(512, 0xE5));
    ASSERT_TRUE(insert("a.msa", msa_image(dump, 2, 80, 9)));
    disk_image_write_sector(drive_a, {1, 0, 1}, Bytes(512, 0xE5));
    disk_image_insert(drive_a, "a.msa");

    std::fill_n(&expected[18 * 512], 512, 0xE5);
    EXPECT_TRUE(contents_of("a.st") == expected);
    // The MSA image was made from the dump alone, so it lacks the added sector.
    expected.resize(dump.size());
    EXPECT_TRUE(dump_of(drive_a.disk) == expected);
    // Shows that the file is still packed after the write-back.
    EXPECT_LT(fs::file_size("a.msa"), dump.size() * 9 / 10);
}

// A run is stored as 0xE5, the byte and a two-byte count. The marker itself has to be stored so
// even when it stands alone, hence two runs of one here. Four equal bytes stay as they are, since
// a run would take four bytes as well. The 505 zeros become a run with the count 1 * 256 + 249,
// and the whole track takes 17 bytes. The random track would not shrink, so it is kept plain with
// its length of 512.
TEST_F(Image, MsaPacksRunsAndEscapesItsMarker) {
    Bytes track{0xE5, 0xE5, 0x41, 1, 1, 1, 1};
    track.resize(512);
    const Bytes noise = random_bytes(512);
    EXPECT_EQ(encode_msa(disk_from_dump({1, 2, 1}, joined({track, noise}))),
              joined({Bytes{0x0E, 0x0F, 0, 1, 0,    0, 0, 0, 0, 1,    0, 17, 0xE5, 0xE5, 0, 1,
                            0xE5, 0xE5, 0, 1, 0x41, 1, 1, 1, 1, 0xE5, 0, 1,  249,  2,    0},
                      noise}));
}

TEST_F(Image, FormattingOneTrackKeepsEveryOtherSectorInItsPlace) {
    const Bytes single_sided = st_image(1, 80, 9);
    ASSERT_TRUE(insert("a.st", single_sided));
    const Bytes last = sector(79, 0, 9);
    disk_image_format_track(drive_a, 3, 0, Bytes(raw_track_size, 0x4E));
    EXPECT_FALSE(drive_a.dirty) << "a track without ID fields changes nothing";

    Bytes twelfth = raw_track(9, 1);
    // Renumbers the ninth sector as 12, which leaves only the numbers 1 to 8 to count.
    twelfth[20 + 8 * 529 + 7] = 12;
    disk_image_format_track(drive_a, 2, 0, twelfth);
    EXPECT_EQ(drive_a.disk.geometry.sectors_per_track, 8) << "no sector above 11 counts";

    // The geometry follows the track formatted last. With five sectors per track, sector 9 of the
    // other tracks is out of reach but not lost: it is found again once a track of ten has been
    // formatted.
    disk_image_format_track(drive_a, 2, 0, raw_track(5, 1));
    EXPECT_THAT(sector(79, 0, 9), IsEmpty());
    // Track 81 on side 1 extends a disk of one side and 80 tracks in both directions.
    disk_image_format_track(drive_a, 81, 1, raw_track(10, 2));
    disk_image_insert(drive_a, "a.st");
    EXPECT_EQ(drive_a.disk.geometry, (Geometry{2, 82, 10}));
    EXPECT_EQ(sector(79, 0, 9), last);
    EXPECT_EQ(sector(2, 0, 5), Bytes(512, 1));
    EXPECT_EQ(sector(81, 1, 10), Bytes(512, 2));
}

TEST_F(Image, AFailedWriteBackKeepsTheOriginalAndRescuesTheChanges) {
    ASSERT_TRUE(insert("./a.st", dump));
    disk_image_write_sector(drive_a, {0, 0, 2}, Bytes(512, 9));
    fs::permissions("a.st", fs::perms(0444));
    // The write-back of the changed disk fails on the protected file and saves a copy beside it.
    // The original is then loaded once more, now as read-only.
    disk_image_insert(drive_a, "a.st");
    EXPECT_FALSE(drive_a.writable);
    EXPECT_TRUE(contents_of("a.st") == dump);
    EXPECT_THAT(boxes.shown, ElementsAre(HasSubstr("kept as\n./a-rescue-1.st")));
    ASSERT_TRUE(disk_image_insert(drive_a, "a-rescue-1.st"));
    EXPECT_EQ(sector(0, 0, 2), Bytes(512, 9));

    disk_image_write_sector(drive_a, {0, 0, 2}, Bytes(512, 8));
    // With files limited to 1000 bytes, neither the image nor a rescue copy can be written.
    const FileSizeLimit full_disk(1000);
    disk_image_eject(drive_a);
    EXPECT_THAT(boxes.shown.back(), HasSubstr("the changes are lost"));
}

TEST_F(Image, AShapeThatARawFileCannotDescribeIsRescuedAsMsa) {
    ASSERT_TRUE(insert("a.st", dump));
    // The format fills the boot sector with ones and leaves eight sectors per track, so a raw file
    // would have nothing to tell its geometry by.
    disk_image_format_track(drive_a, 0, 0, raw_track(8, 1));
    // The rescue file does not exist before this call. The insertion first writes back the changed
    // a.st, which creates it, and then loads it.
    ASSERT_TRUE(disk_image_insert(drive_a, "a-rescue-1.msa"));
    EXPECT_EQ(drive_a.disk.geometry, (Geometry{2, 80, 8}));
    EXPECT_TRUE(contents_of("a.st") == dump);
}

}  // namespace
}  // namespace mirvo
