/*
 * Gives a test its own temporary directory and puts the program's global state back to its
 * defaults. Sandbox moves the process into that directory, and power_on then writes a ROM there
 * and starts the machine from it, so it needs a sandbox around it.
 */
#include "harness/sandbox.h"

#include <csignal>
#include <cstdlib>

#include "app/rom_list.h"
#include "app/run_state.h"
#include "app/snapshot_tools.h"
#include "app/snapshots.h"
#include "board/mfp.h"
#include "board/settings.h"
#include "cpu/core/breakpoints.h"
#include "cpu/core/state.h"
#include "debugger/stepping.h"
#include "debugger/views.h"
#include "floppy/disk_image.h"
#include "floppy/fdc.h"
#include "harness/tools.h"
#include "input/host_input.h"
#include "input/ikbd.h"
#include "machine/blitter.h"
#include "machine/io.h"
#include "machine/machine.h"
#include "machine/rom.h"
#include "machine/scheduler.h"
#include "screenshot/capture.h"
#include "sound/dma_sound.h"
#include "sound/drive_noise.h"
#include "sound/mixer.h"
#include "sound/output.h"
#include "sound/ym_registers.h"
#include "video/osd.h"
#include "video/presentation.h"
#include "video/profile.h"
#include "video/renderer.h"
#include "video/shifter.h"

namespace mirvo {
namespace {

namespace fs = std::filesystem;

Path make_temporary_directory() {
    std::string name = fs::temp_directory_path() / "mirvo-test-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs a buffer it can change.
    require(mkdtemp(name.data()) != nullptr, "Cannot make a temporary directory.");
    return fs::canonical(name);
}

template <typename... State>
void clear(State&... state) {
    ((state = {}), ...);
}

}  // namespace

Sandbox::Sandbox() : directory(make_temporary_directory()), previous_directory_(fs::current_path()) {
    fs::current_path(directory);
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        setenv(variable, directory.c_str(), 1);
    }
    reset_all_state();
}

Sandbox::~Sandbox() {
    // Taking an error code keeps these calls from throwing out of a destructor. The directory is
    // left before it is removed.
    std::error_code ignored;
    fs::current_path(previous_directory_, ignored);
    fs::remove_all(directory, ignored);
}

// State that is not listed here carries over from one test or fuzz input to the next.
void reset_all_state() {
    clear(cpu, cpu_core, breakpoint_list, settings, mfp, scheduler, blitter_image, mmu_config, tos);
    clear(shifter, renderer, video, osd_messages, profile_timers, capture_image, slot_preview_image);
    clear(input, ikbd, acia_image, fdc, drive_a);
    clear(ym, ym_synth, dma_sound_state, drive_noise, mixer, dsound_output);
    clear(break_conditions, debugger_views, app, rom_list, snapshot_tools);
    music_recorder.reset();
}

void power_on(ByteView rom) {
    machine_init();
    register_chunks();
    write_file("tos.rom", rom);
    rom_install(rom_read("tos.rom"));
    cartridge_load("");
    video_init();
    input_init();
    input_acquire();
    // Comes last, as the machine starts from the ROM installed above.
    machine_reset(Reset::cold);
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    // The signal would end the process; ignored, it lets the write fail with an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    // Only the soft limit drops. The hard one stays, so the destructor can raise the limit again
    // without privileges.
    const rlimit lowered{bytes, previous_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &lowered);
}

FileSizeLimit::~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous_); }

}  // namespace mirvo
