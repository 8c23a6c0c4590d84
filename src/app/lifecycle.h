// Start-up and shutdown. `host` must be set, and the working directory is where the program keeps its files.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace mirvo {

inline constexpr const char* default_tos_path = "MirvoDefault.ROM";
inline constexpr const char* default_disk_path = "MirvoDefault.ST";

/// Gives an exit code, after telling the user why, if the program cannot start.
std::optional<int> app_start(std::span<const std::string> arguments);

/// Saves the machine, the settings and a changed disk.
void app_shut_down();

/// The whole program; returns its exit code.
int app_main(std::span<const std::string> arguments);

}  // namespace mirvo
