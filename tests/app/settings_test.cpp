/*
 * Saves and loads the settings in a sandbox and checks the ROM list that is stored with them. Both
 * live in globals: settings_save writes them to a file in the working directory and to the user's
 * copy, and settings_load fills them again. The tests put foreign, odd or oversized contents in
 * these files, then look at the globals, at standard error and at what is left on disk. The last
 * group works on the ROM list without a settings file.
 */
#include "app/rom_list.h"
#include "app/settings_keys.h"
#include "app/settings_store.h"
#include "harness/machine_test.h"

namespace mirvo {
namespace {

using StoredSettings = SandboxTest;

// The contents are the same whatever the path, so one.rom and two.rom can both be listed only
// because their paths differ.
void write_tos(const Path& path) { write_file(path, check_rom()); }

// These four bytes are enough for the list to take the file as an application at $FA0000.
void write_cartridge(const Path& path) { write_text(path, "\xAB\xCD\xEF\x42"); }

TEST_F(StoredSettings, ComeBackFromTheWorkingDirectoryOrElseFromTheUsersCopy) {
    // Another program's section survives a save, but the program's own section is written afresh:
    // added_by_hand is absent from the [Machine] block expected below.
    write_text(settings_file, "[Mine]\nkept=1\n[Machine]\nadded_by_hand=1\n");
    write_tos("one.rom");
    write_tos("two.rom");
    rom_list_set_active(rom_list_add("one.rom")->id);
    rom_list_add("two.rom");
    settings = {.frame_skip = 3, .software_mode = SoftwareMode::blend, .ym_sound_enabled = false};
    settings.drive_a_path = " my disk.st";
    // Written as it stands, the line break would start a RAMSize=0 line of its own. RAMSize must
    // stay 2 in the file, and the directory comes back empty.
    settings.disk_directory = "/a\nRAMSize=0/";
    settings_save();
    for (const char* line :
         {"[Mine]\nkept=1\n", "FrameSkip=3\n", "ROM1=one.rom\nActive1=1\n",
          "[Machine]\nRAMSize=2\nFastDisk=0\nYMSound=0\nbDACSound=1\nbLowPass=1\nbProfile=0\nbSoundDebug=0\n"
          "bUseJoystick=0\nbArrowForJoystick=1\nbUseTexture=0\nbUseTextureFiltering=0\ng_softwareMode=3\n"
          "bDontShow=0\nbSoundStickyFocus=0\nDiskSound=1\nMachine=0\nbDefautMemRun=1\n\n["}) {
        EXPECT_THAT(text_in(settings_file), HasSubstr(line));
    }

    // The first pass reads the file in the working directory and then removes it, so the second
    // can only be served by the user's copy. The reset before each load makes sure that the values
    // come from a file and not from memory.
    for (int source = 0; source < 2; ++source) {
        reset_all_state();
        settings_load();
        EXPECT_EQ(settings.frame_skip, 3);
        EXPECT_FALSE(settings.ym_sound_enabled);
        EXPECT_EQ(settings.drive_a_path, " my disk.st");
        EXPECT_EQ(settings.disk_directory, "");
        ASSERT_EQ(rom_list.entries.size(), 2U);
        EXPECT_EQ(rom_list_active_tos(), &rom_list.entries[0]);
        std::filesystem::remove(settings_file);
    }
}

TEST_F(StoredSettings, OddValuesAreBroughtIntoRange) {
    // The lower-case names, the CRLF and the blanks around "ramsize = 7" must not hide the key: 7
    // is read and limited to 3. The huge Count must not size or fill the list, and neither a
    // device without an end nor a directory may enter it.
    write_text(settings_file,
               "[machine]\r\n ramsize = 7\r\ng_softwareMode=-4\nMachine=3\nFastDisk=99999999999999999999x\n"
               "[Graphics]\nFrameSkip=2000000000\nnCurrentSlot=40\n[ROMS]\nCount=2000000000\nROM0=/dev/"
               "zero\nROM1=/");
    settings_load();
    EXPECT_EQ(settings.ram_size_index, 3);
    EXPECT_EQ(settings.software_mode, SoftwareMode::normal);
    EXPECT_EQ(settings.machine_type, MachineType::ste);
    EXPECT_EQ(settings.frame_skip, max_frame_skip);
    EXPECT_EQ(settings.current_slot, -1);
    EXPECT_THAT(rom_list.entries, IsEmpty());
}

TEST_F(StoredSettings, AFailedWriteIsReportedAndKeepsTheOldFile) {
    write_text(settings_file, "[Machine]\nRAMSize=1\n");
    testing::internal::CaptureStderr();
    {
        // The [Machine] section alone is longer than 200 bytes, so the save fails partway. The old
        // contents can only survive if they are not overwritten before the new ones are complete.
        const FileSizeLimit limit(200);
        settings_save();
    }
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("Mirvo.ini: File too large"));
    EXPECT_EQ(text_in(settings_file), "[Machine]\nRAMSize=1\n");
}

TEST_F(StoredSettings, ALargeFileIsReadAndKeepsWhatAnotherProgramStoresInIt) {
    std::string others = "[MyTool]\n";
    // A line is about 47 bytes long, so 4500 of them make some 209,000; the assertion after the
    // loop guards that size.
    for (int n = 0; n < 4500; ++n) others += text("key%d=what another program keeps in it, %d\n", n, n);
    ASSERT_GT(others.size(), 200'000U);
    write_text(settings_file, "[Graphics]\nFrameSkip=3\n" + others);
    settings_load();
    EXPECT_EQ(settings.frame_skip, 3);
    settings_save();
    EXPECT_NE(text_in(settings_file).find(others), std::string::npos);
}

TEST_F(StoredSettings, AFileTooLargeToReadIsLeftAsItWasAndSaidSo) {
    std::filesystem::create_directory(system.settings_file.parent_path());
    for (const Path& file : {Path(settings_file), system.settings_file}) {
        SCOPED_TRACE(file);
        // The section header puts the file 9 bytes over the limit.
        write_text(file, "[MyTool]\n" + std::string(settings_file_size_limit, 'x'));
        const Bytes before = contents_of(file);
        testing::internal::CaptureStderr();
        settings_load();
        // The save has to know that the load before it failed; otherwise it would replace contents
        // that were never read.
        settings_save();
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    HasSubstr(file.string() + ": It could not be read, so it is left as it was."));
        EXPECT_TRUE(contents_of(file) == before);
        // Without this the second round would find the working directory's file again instead of
        // testing the user's copy.
        std::filesystem::remove(file);
    }
}

using RomList = SandboxTest;

TEST_F(RomList, TakesEachRomOnceAndDescribesIt) {
    write_tos("tos.img");
    write_cartridge("game.stc");
    write_text("letter.txt", "Dear Sir");
    EXPECT_THAT(
        rom_list_columns(*rom_list_add("tos.img")),
        ElementsAre("tos.img", "TOS ROM", "$FC0000", "1.0", "26/12/2026", "United Kingdom (PAL)", ""));
    EXPECT_THAT(rom_list_columns(*rom_list_add("game.stc")),
                ElementsAre("game.stc", "Application", "$FA0000", "", "", "", ""));
    // One is already listed, one is neither a TOS nor a cartridge, and one does not exist; all
    // three give a null pointer.
    for (const char* refused : {"tos.img", "letter.txt", "missing.img"}) {
        EXPECT_EQ(rom_list_add(refused), nullptr);
    }
}

TEST_F(RomList, OneTosIsAlwaysActiveButACartridgeToggles) {
    write_tos("tos.img");
    write_cartridge("game.stc");
    for (const int id : {rom_list_add("tos.img")->id, rom_list_add("game.stc")->id}) {
        rom_list_set_active(id);
        EXPECT_TRUE(rom_list_entry(id)->active);
        rom_list_set_active(id);
    }
    EXPECT_NE(rom_list_active_tos(), nullptr);
    EXPECT_EQ(rom_list_active_cartridge(), nullptr);
}

TEST_F(RomList, AnUnknownIdSwitchesTheCartridgeOffAndLeavesTheTos) {
    write_tos("tos.img");
    write_cartridge("game.stc");
    const int tos = rom_list_add("tos.img")->id;
    const int cartridge = rom_list_add("game.stc")->id;
    rom_list_set_active(tos);
    rom_list_set_active(cartridge);
    // This id belongs to neither entry, yet the call is not without effect: it deactivates the
    // cartridge.
    rom_list_set_active(cartridge + 100);
    EXPECT_TRUE(rom_list_entry(tos)->active);
    EXPECT_FALSE(rom_list_entry(cartridge)->active);
}

}  // namespace
}  // namespace mirvo
