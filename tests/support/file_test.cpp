#include "harness/machine_test.h"

namespace mirvo {
namespace {

namespace fs = std::filesystem;
using Files = SandboxTest;

TEST_F(Files, ReplacingFollowsLinksAndKeepsPermissions) {
    fs::create_directory("disks");
    write_text("disks/real", "old");
    fs::permissions("disks/real", fs::perms(0640));
    fs::create_symlink("real", "disks/link");
    fs::create_symlink("disks/link", "outer");

    replace_file("outer", Bytes{'n', 'e', 'w'});
    EXPECT_EQ(text_in("disks/real"), "new");
    EXPECT_TRUE(fs::is_symlink("outer") && fs::is_symlink("disks/link"));
    EXPECT_EQ(fs::status("disks/real").permissions(), fs::perms(0640));
}

TEST_F(Files, AFailedReplacementLeavesTheOldFileAndNothingElse) {
    write_text("file", "old");
    {
        const FileSizeLimit full_disk(1000);
        EXPECT_THROW(replace_file("file", Bytes(2000)), Failure);
    }
    fs::permissions("file", fs::perms(0444));
    EXPECT_THROW(replace_file("file", Bytes(10)), Failure);
    EXPECT_EQ(text_in("file"), "old");
    EXPECT_EQ(run_command("ls -A"), "file\n");
}

TEST_F(Files, ReadingRefusesWhatIsTooLargeOrWouldBlock) {
    write_text("file", "12345");
    run_command("mkfifo pipe");
    EXPECT_EQ(read_file("file", 5).size(), 5U);
    for (const char* path : {"file", "pipe", ".", "missing"}) {
        EXPECT_THROW(read_file(path, 4), Failure) << path;
    }
}

TEST(Text, NumbersAreReadAsFarAsTheyGo) {
    for (const auto& [digits, value] : {std::pair{"FC0000", 0xFC0000},
                                        {" 0X1000", 0x1000},
                                        {"12G", 0x12},
                                        {"$1000", 0},
                                        {"-5", -5},
                                        {"", 0}}) {
        EXPECT_EQ(leading_number(digits, 16), value) << digits;
    }
}

}  // namespace
}  // namespace mirvo
