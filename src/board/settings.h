// The user's options. The pages change them directly, and whoever needs one reads it when it does.
#pragma once

#include <string>

namespace mirvo {

enum class MachineType { stfm, ste };

/// How the two host lines of an ST line are filled without a texture.
enum class SoftwareMode { normal, half, interlace, blend };

constexpr int max_frame_skip = 9;

struct Settings {
    // Display. The first five are read once, when the display is opened.
    int video_adapter = 0;
    int video_refresh = 0;
    bool fullscreen = false;
    bool force_desktop = false;
    bool ask_fullscreen = true;
    bool force_vbl_sync = false;
    int frame_skip = 0;
    bool use_texture = false;
    bool texture_filtering = false;
    SoftwareMode software_mode = SoftwareMode::half;
    bool show_profile = false;  ///< also shows the on-screen messages
    bool show_sound_scope = false;

    // Machine
    MachineType machine_type = MachineType::stfm;
    int ram_size_index = 2;
    bool fast_disk = false;
    bool use_joystick = false;
    bool arrows_as_joystick = true;

    // Sound
    bool ym_sound_enabled = true;
    bool dac_sound_enabled = true;
    bool disk_sound_enabled = true;
    bool low_pass_enabled = true;
    bool sound_sticky_focus = false;

    // Disks
    std::string drive_a_path;
    std::string disk_directory;  ///< ends with a separator
    bool floppy_a_protected = false;
    bool auto_insert_disk_a = true;
    bool auto_ask_reset = true;

    // Program
    bool confirm_quit = true;
    bool run_default_snapshot = true;
    int current_slot = -1;  ///< saved, but never restored

    // Only carried from one settings file to the next
    int video_device = 0;
    int dont_show = 0;
    std::string drive_b_path;
};

inline Settings settings;

inline bool machine_is_ste() { return settings.machine_type == MachineType::ste; }

/// Only bit 0 of a stored model number counts.
constexpr MachineType machine_type_from(int number) { return MachineType(number & 1); }

}  // namespace mirvo
