// Those controls of the options page that do more than store their setting.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "board/settings.h"

namespace mirvo {

/// For a setting that is only read at start-up.
void options_ask_for_restart();

void options_choose_adapter(int index);
void options_choose_refresh_rate(int index);
void options_desktop_resolution_changed();

/// A real ST is switched off to become another model or to be given more memory, and its TOS sizes the
/// memory and picks its drivers only when it starts: so another model or size restarts the machine cold.
/// Choosing what is already in effect changes nothing.
void options_choose_machine(MachineType type);
void options_choose_ram_size(int index);

/// `on_added` lets the page show the new row before the advice about it.
void options_add_rom(const std::string& path, const std::function<void()>& on_added);

/// Loads a TOS, or switches a cartridge for the next start, and resets the machine.
void options_activate_rom(std::optional<int> id);

}  // namespace mirvo
