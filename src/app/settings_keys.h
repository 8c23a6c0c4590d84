// Which key holds which setting. They are read once at start-up and written once at exit.
#pragma once

namespace mirvo {

inline constexpr const char* settings_file = "Mirvo.ini";

/// From the working directory's file or, without one, from the per-user copy. Also fills the ROM list.
void settings_load();

/// To both.
void settings_save();

}  // namespace mirvo
