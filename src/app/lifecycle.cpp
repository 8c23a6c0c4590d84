/*
 * Brings the program up, runs its main loop and takes it down again. Start-up reads the settings
 * first, since the later steps depend on them, then builds the machine, loads disk and ROMs, opens
 * video, input and sound, and finally resets the machine and lays the default snapshot over it.
 * Shutdown saves the snapshot while the machine and its disk are still in place, then closes the
 * devices.
 */
#include "app/lifecycle.h"

#include "app/rom_list.h"
#include "app/run_state.h"
#include "app/settings_keys.h"
#include "app/snapshots.h"
#include "board/settings.h"
#include "floppy/disk_image.h"
#include "input/host_input.h"
#include "machine/machine.h"
#include "machine/rom.h"
#include "screenshot/capture.h"
#include "sound/output.h"
#include "sound/recorder.h"
#include "support/text.h"
#include "video/osd.h"
#include "video/presentation.h"

namespace mirvo {
namespace {

// Running out of memory is told to the user here and becomes false, which app_start turns into
// exit code 0.
bool build_machine() {
    try {
        machine_init();
        return true;
    } catch (const std::bad_alloc&) {
        host.boxes->show("Memory Error...", "Insufficient RAM to run Mirvo!", Icon::warning);
        return false;
    }
}

void create_directories() {
    for (const char* directory : {screenshots_directory, recordings_directory, snapshots_directory}) {
        std::error_code error;
        // A directory that exists already is no error, so later starts report nothing.
        std::filesystem::create_directory(directory, error);
        if (error) report(directory, error.message());
    }
}

void load_media() {
    if (!disk_image_insert(drive_a, settings.drive_a_path)) {
        // A first start without a disk, or one with the default disk missing, is ordinary and goes
        // unreported. Only a path that the user chose is worth a message.
        if (!settings.drive_a_path.empty() && settings.drive_a_path != default_disk_path) {
            report(settings.drive_a_path, drive_a.error_text);
        }
        settings.drive_a_path = default_disk_path;
        // The result is ignored: without a default disk the program simply starts with no image
        // loaded.
        disk_image_insert(drive_a, settings.drive_a_path);
    }
    const RomImageEntry* active_tos = rom_list_active_tos();
    rom_load(active_tos ? active_tos->path : default_tos_path);
    const RomImageEntry* cartridge = rom_list_active_cartridge();
    cartridge_load(cartridge ? cartridge->path : "");
}

void resume_default_snapshot() {
    std::error_code error;
    // Checked first, so that having no snapshot yet does not count as a failed load.
    const bool resumed =
        std::filesystem::exists(default_snapshot_path, error) && snapshot_load(default_snapshot_path);
    if (resumed) {
        capture_image = slot_preview_image;
        app.selected_page = PageId::snapshots;
    }
    // Running at once takes a restored snapshot, the user's setting and a loaded TOS. If one of
    // them is missing, the menu opens, even when the snapshot was restored.
    set_run_state(resumed && settings.run_default_snapshot && tos.loaded ? RunState::running
                                                                         : RunState::menu);
}

}  // namespace

std::optional<int> app_start(std::span<const std::string> arguments) {
    if (!host.system->claim_single_instance("Mirvo Atari ST Emulator")) {
        host.boxes->show("Already Running...", "Mirvo is already running!", Icon::warning);
        return 0;
    }
    // Replaces the whole of app, so every field not named here returns to its default.
    app = {.debug_enabled = std::ranges::count(arguments, "-debug") != 0};
    settings_load();
    if (settings.ask_fullscreen) {
        settings.fullscreen =
            host.boxes->ask(program_title, "Do you want to run Mirvo in fullscreen ?", Icon::none);
    }

    if (!build_machine()) return 0;
    create_directories();
    register_chunks();
    load_media();

    if (!video_init()) return -1;
    input_init();
    dsound_init();

    // The reset must come before the snapshot, or it would wipe out the state just restored.
    machine_reset(Reset::cold);
    resume_default_snapshot();
    // The bound is inclusive, so that a line numbered osd_profile_line exists: a value of 3 would
    // add four lines, 0 to 3.
    for (int line = 0; line <= osd_profile_line; ++line) osd_add("");
    return {};
}

void app_shut_down() {
    // Without a TOS the machine cannot have run since it was last reset or loaded, so the snapshot on disk
    // is worth more: it may name a TOS that comes back, or be one that a later start can run.
    if (tos.loaded) snapshot_save(default_snapshot_path);
    // Leaving a running state stops the sound and releases the input, so this must happen before
    // both are shut down.
    set_run_state(RunState::none);
    dsound_shutdown();
    if (music_recorder) music_recorder_finish();
    input_shutdown();
    host.window->show_page(PageId::none);
    video_shutdown();
    settings_save();
    disk_image_eject(drive_a);
}

int app_main(std::span<const std::string> arguments) {
    // A start that gave an exit code is not followed by app_shut_down, so nothing is saved over
    // the files of a copy that is already running.
    if (const std::optional<int> exit_code = app_start(arguments)) return *exit_code;
    while (main_loop_pass()) {
    }
    app_shut_down();
    return 0;
}

}  // namespace mirvo
