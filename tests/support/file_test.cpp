/*
 * Checks replacing, reading and number parsing on real files, including failures in the middle of
 * a write. Replacement must leave either the old contents or the new, never a mixture, and a full
 * disk, a read-only file and a killed process each put that to the test. The kill test forks a
 * writer that saves in an endless loop, and the parent inspects the file after each kill.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

    // The path runs through two links, and the second is relative to disks/, not to the current
    // directory. The target must change while both links stay links.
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
    // A rename needs write permission for the directory alone, so a read-only file must be refused
    // explicitly.
    fs::permissions("file", fs::perms(0444));
    EXPECT_THROW(replace_file("file", Bytes(10)), Failure);
    EXPECT_EQ(text_in("file"), "old");
    // -A also lists hidden names, so a temporary file left behind would show up here.
    EXPECT_EQ(run_command("ls -A"), "file\n");
}

// A program can be killed at any moment while it saves a disk or a snapshot.
TEST_F(Files, AKillWhileReplacingLeavesTheOldOrTheNewFileWhole) {
    // The two contents differ in size as well as in bytes, so a cut or mixed file matches neither.
    const Bytes first = random_bytes(4 << 20, 1), second = random_bytes(3 << 20, 2);
    replace_file("disk.st", first);
    for (int round = 0; round < 20; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (bool flip = false;; flip = !flip) {
                // The child must not return into the test runner, so it leaves by _exit when a
                // write fails, and otherwise runs until it is killed. The delays grow from 0.5 ms
                // to 29 ms.
                if (!attempt("child", [&] { replace_file("disk.st", flip ? first : second); })) _exit(1);
            }
        }
        // The kills land at ever later points of the writes, the flush and the rename.
        usleep(useconds_t(500 + 1500 * round));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer gave up in round " << round;
        const Bytes now = read_file("disk.st", 8 << 20);
        EXPECT_TRUE(now == first || now == second) << "round " << round << ": " << now.size() << " bytes";
    }
}

TEST_F(Files, ReadingRefusesWhatIsTooLargeOrWouldBlock) {
    write_text("file", "12345");
    run_command("mkfifo pipe");
    EXPECT_EQ(read_file("file", 5).size(), 5U);
    // Five bytes exceed the limit of 4, though a limit of exactly 5 was fine above. Opening a pipe
    // that has no writer would normally wait forever.
    for (const char* path : {"file", "pipe", ".", "missing"}) {
        EXPECT_THROW(read_file(path, 4), Failure) << path;
    }
}

TEST(Text, NumbersAreReadAsFarAsTheyGo) {
    // Parsing stops at the first character that is no digit, so 12G gives 0x12, and text without
    // leading digits gives 0.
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
