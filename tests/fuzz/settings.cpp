// Any file as the settings, through a start, a frame and a shutdown.
#include "app/lifecycle.h"
#include "app/menu.h"
#include "app/rom_list.h"
#include "app/settings_keys.h"
#include "app/snapshots.h"
#include "fuzz/fuzz_target.h"
#include "harness/tools.h"
#include "machine/machine.h"
#include "machine/rom.h"

namespace mirvo {

std::vector<Bytes> fuzz_seeds() {
    write_file(default_tos_path, check_rom());
    // Comes before the save, so that the seed is written with a ROM listed and active.
    rom_list_set_active(rom_list_add(default_tos_path)->id);
    settings_save();
    return {contents_of(settings_file)};
}

void fuzz_one(ByteView data) {
    // The run before may have left or changed these files, and each input must start alike.
    std::filesystem::remove(default_snapshot_path);
    write_file(default_tos_path, check_rom());
    write_file(settings_file, data);
    require(!app_start({}), "The program did not start.");
    menu_run();
    // Mutated settings may leave no ROM loaded, and then there is nothing to run.
    if (tos.loaded) machine_run_frame();
    app_shut_down();
}

}  // namespace mirvo
