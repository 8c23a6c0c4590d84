/*
 * Loads the settings and the ROM list from an INI file, and saves them to two copies. One table,
 * visit_keys, pairs key names with fields of the global settings; loading and saving hand it
 * different callbacks, so both use the same names. The ROM list varies in length and is handled
 * apart from the table. Loading resets both globals, reads the list, then the table, and last
 * corrects numbers that the file may have put out of range.
 */
#include "app/settings_keys.h"

#include <algorithm>

#include "app/rom_list.h"
#include "app/settings_store.h"
#include "board/settings.h"
#include "host/host.h"
#include "support/text.h"

namespace mirvo {
namespace {

constexpr int most_roms = 256;

// In the order of the file. A missing key leaves its setting at the default.
template <typename OpenSection, typename Key>
void visit_keys(const OpenSection& section, const Key& key) {
    // Fields go to the callback by reference, so that loading can assign to them. The key texts
    // are the file format: after renaming one, existing files no longer supply that setting.
    Settings& s = settings;
    section("Graphics");
    key("ForceVBLSync", s.force_vbl_sync);
    key("FrameSkip", s.frame_skip);
    key("VideoDevice", s.video_device);
    key("VideoAdapter", s.video_adapter);
    key("VideoRefresh", s.video_refresh);
    key("bFullscreen", s.fullscreen);
    key("bAskFullscreen", s.ask_fullscreen);
    key("bConfirmQuit", s.confirm_quit);
    key("nCurrentSlot", s.current_slot);
    key("bForceDesktop", s.force_desktop);

    section("Machine");
    key("RAMSize", s.ram_size_index);
    key("FastDisk", s.fast_disk);
    key("YMSound", s.ym_sound_enabled);
    key("bDACSound", s.dac_sound_enabled);
    key("bLowPass", s.low_pass_enabled);
    key("bProfile", s.show_profile);
    key("bSoundDebug", s.show_sound_scope);
    key("bUseJoystick", s.use_joystick);
    key("bArrowForJoystick", s.arrows_as_joystick);
    key("bUseTexture", s.use_texture);
    key("bUseTextureFiltering", s.texture_filtering);
    key("g_softwareMode", s.software_mode);
    key("bDontShow", s.dont_show);
    key("bSoundStickyFocus", s.sound_sticky_focus);
    key("DiskSound", s.disk_sound_enabled);
    key("Machine", s.machine_type);
    key("bDefautMemRun", s.run_default_snapshot);

    section("Disks");
    key("DriveA", s.drive_a_path);
    key("DriveB", s.drive_b_path);
    key("Directory", s.disk_directory);
    key("AutoInsertDiskA", s.auto_insert_disk_a);
    key("FloppyAProtected", s.floppy_a_protected);
    key("AutoAskReset", s.auto_ask_reset);
}

// The newest image is ROM0.
void read_roms(IniSettingsStore& store) {
    store.open_section("ROMS", false);
    // Count comes from the file, so it is bounded: 1000 starts at ROM255, and a negative one ends
    // up as -1 and reads nothing.
    for (int n = std::clamp(store.read_int("Count", 0), 0, most_roms) - 1; n >= 0; --n) {
        const RomImageEntry* added = rom_list_add(store.read_string(text("ROM%d", n)));
        if (added && store.read_int(text("Active%d", n), 0) != 0) rom_list_set_active(added->id);
    }
}

void write_roms(IniSettingsStore& store) {
    store.open_section("ROMS", true);
    auto n = int(rom_list.entries.size());
    store.write_int("Count", n);
    for (const RomImageEntry& entry : rom_list.entries) {
        // Numbers count down: of three entries the first becomes ROM2 and the last ROM0. read_roms
        // starts at the highest number, and so adds them in the order of this list.
        store.write_string(text("ROM%d", --n), entry.path);
        store.write_int(text("Active%d", n), entry.active);
    }
}

void bring_into_range() {
    // No slot is current after loading, whatever the file says.
    settings.current_slot = -1;
    // This wraps where the next line clamps: 6 becomes 2.
    settings.ram_size_index &= 3;
    settings.frame_skip = std::clamp(settings.frame_skip, 0, max_frame_skip);
    settings.machine_type = machine_type_from(int(settings.machine_type));
    // As unsigned, a negative number turns into a very large one, so one comparison covers both
    // ends.
    if (unsigned(settings.software_mode) > unsigned(SoftwareMode::blend)) {
        settings.software_mode = SoftwareMode::normal;
    }
}

void settings_write_all(const Path& path) {
    // The existing file is read first, so that sections not opened here survive the rewrite.
    IniSettingsStore store(path);
    write_roms(store);
    visit_keys([&](const char* name) { store.open_section(name, true); },
               [&]<typename Value>(const char* key, const Value& value) {
                   if constexpr (std::is_same_v<Value, std::string>) {
                       store.write_string(key, value);
                   } else {
                       store.write_int(key, int(value));
                   }
               });
    attempt(path, [&] { store.save(); });
}

}  // namespace

void settings_load() {
    IniSettingsStore store(settings_file);
    if (!store.found()) store = IniSettingsStore(host.system->user_settings_file());

    // Defaults must be in place before the keys are read, because each field's present value is
    // the fallback for its key.
    settings = {};
    rom_list = {};
    read_roms(store);
    visit_keys([&](const char* name) { store.open_section(name, false); },
               [&]<typename Value>(const char* key, Value& value) {
                   if constexpr (std::is_same_v<Value, std::string>) {
                       value = store.read_string(key, value);
                   } else {
                       value = Value(store.read_int(key, int(value)));
                   }
               });
    bring_into_range();
}

void settings_save() {
    settings_write_all(settings_file);
    const Path user_file = host.system->user_settings_file();
    std::error_code reported_by_the_write;
    create_directories(user_file.parent_path(), reported_by_the_write);
    settings_write_all(user_file);
}

}  // namespace mirvo
