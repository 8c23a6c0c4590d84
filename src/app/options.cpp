/*
 * Applies option changes that need more than a stored value. Video choices are stored and the user
 * is told to restart the program, while another model or memory size takes effect at once through
 * a cold reset. ROMs pass through the ROM list, which checks and remembers them.
 */
#include "app/options.h"

#include <utility>

#include "app/rom_list.h"
#include "board/memory_block.h"
#include "machine/machine.h"
#include "machine/memory_map.h"
#include "machine/rom.h"
#include "support/byte_order.h"
#include "video/presentation.h"

namespace mirvo {
namespace {

void warn(const char* caption, const char* message) { host.boxes->show(caption, message, Icon::warning); }

void tell(const char* message) { host.boxes->show("Mirvo Message", message, Icon::none); }

void change_for_next_start(int& setting, int value) {
    // Stores the new value and compares the old one in a single step, so choosing the same item
    // again brings no message.
    if (std::exchange(setting, value) != value) options_ask_for_restart();
}

}  // namespace

void options_ask_for_restart() { tell("You must restart Mirvo to validate that change."); }

void options_choose_adapter(int index) { change_for_next_start(settings.video_adapter, index); }

void options_choose_refresh_rate(int index) {
    // The setting holds the rate itself, not its place in the list. An index outside the list
    // throws.
    change_for_next_start(settings.video_refresh, video.selected_adapter().refresh_rates.at(index));
}

void options_desktop_resolution_changed() {
    if (settings.force_desktop) {
        tell("The screen will be streched to the desktop resolution only in GPU mode. (not CPU)");
    }
    options_ask_for_restart();
}

void options_choose_machine(MachineType type) {
    if (type == MachineType::ste) {
        warn("Warning !",
             "Mirvo STE mode is far to be perfect. Use STFM mode with TOS 1.0 if you encounter compatibility "
             "problem.");
    }
    // The new model is stored before the reset, so that the machine starts up as that model.
    if (std::exchange(settings.machine_type, type) != type) machine_reset(Reset::cold);
}

void options_choose_ram_size(int index) {
    const u32 in_effect = ram_size_bytes;
    apply_ram_size(index);
    // Compares the sizes in bytes, not the indices, because what matters is whether the memory in
    // effect has changed.
    if (ram_size_bytes != in_effect) machine_reset(Reset::cold);
}

void options_add_rom(const std::string& path, const std::function<void()>& on_added) {
    const RomImageEntry* added = rom_list_add(path);
    if (!added) return;
    // `added` points into the ROM list and is read again below, so the callback must not add or
    // remove entries.
    on_added();
    // Bytes 2 and 3 of a TOS header hold its version, so TOS 1.04 has 0x0104 here and brings the
    // warning.
    if (added->is_tos() && be16(added->header, 2) != 0x0100) {
        warn("TOS Warning !",
             "Mirvo prefer TOS 1.00 version. If you encounter problems, please use a TOS 1.00 instead.");
    }
    warn("Note", "Don't forget to activate the new ROM by clicking on the Set-Active button");
}

void options_activate_rom(std::optional<int> id) {
    const RomImageEntry* entry = id ? rom_list_entry(*id) : nullptr;
    if (!entry) {
        return warn("Note", "Please select a line in the ROM-List before clicking on the SET-Active button.");
    }
    // A cartridge is not loaded here: it is only marked below, and load_media picks it up at the
    // next start.
    if (entry->is_tos()) rom_load(entry->path);
    machine_reset(Reset::cold);
    rom_list_set_active(entry->id);
}

}  // namespace mirvo
