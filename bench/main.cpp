// Prints one "name value" line per figure or, with --rom FILE --frames N, the speed of that ROM.
//
// "Realtime" figures are multiples of a real ST's speed. Each is the median of several runs.
#include <algorithm>
#include <cstdio>

#include "app/run_state.h"
#include "app/snapshots.h"
#include "board/memory_block.h"
#include "board/settings.h"
#include "board/time_base.h"
#include "cpu/core/breakpoints.h"
#include "floppy/disk_image.h"
#include "harness/images.h"
#include "harness/sandbox.h"
#include "harness/tools.h"
#include "machine/io.h"
#include "machine/machine.h"
#include "screenshot/capture.h"
#include "sound/dma_sound.h"
#include "sound/drive_noise.h"
#include "sound/mixer.h"
#include "sound/ym_registers.h"
#include "support/text.h"

namespace mirvo {
namespace {

template <typename Work>
double seconds_for(const Work& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The time that `work` takes, out of several runs of `repeats` each.
template <typename Work>
double median_seconds(int repeats, const Work& work) {
    std::array<double, 7> runs{};
    for (double& run : runs) {
        run = seconds_for([&] {
            for (int i = 0; i < repeats; ++i) work();
        });
    }
    std::ranges::sort(runs);
    return runs[runs.size() / 2] / repeats;
}

void print(const char* name, double value) { std::printf("%s %.2f\n", name, value); }

void run_frame() { require(machine_run_frame(), "The emulated processor has crashed."); }

void start(ByteView rom) {
    reset_all_state();
    settings.software_mode = SoftwareMode::normal;
    power_on(rom);
}

void start_load(const char* name) {
    start(contents_of(text("%s/bench/%s.rom", BINARY_DIR, name)));
    for (int frame = 0; frame < 50; ++frame) run_frame();
}

double cpu_realtime() {
    start_load("cpu_mix");
    const double seconds = median_seconds(5, [] {
        for (cpu.odometer = 0; cpu.odometer < cpu_clock;) {
            require(cpu_exec(cycles_per_line) == exec_normal, "A slice has failed.");
        }
    });
    return 1 / seconds;
}

template <typename Work>
double median_ms(const Work& work) {
    return 1e3 * median_seconds(5, work);
}

double machine_realtime() { return 1 / median_seconds(250, run_frame) / 50; }

double game_realtime() {
    start_load("game");
    return machine_realtime();
}

double demo_realtime() {
    start_load("demo");
    // The picture's corners are screen data only if the load has really hit its borders.
    shot_capture_screen();
    for (const int row : {20, 280}) {
        for (const int column : {0, picture_width - 16}) {
            const std::span corner = std::span(capture_image).subspan(row * picture_width + column, 16);
            require(std::ranges::count(corner, corner[0]) < 16, "The demo has missed a border.");
        }
    }
    return machine_realtime();
}

// Under the debugger, which runs one instruction at a time and looks for every breakpoint after each.
double debugger_realtime(Sandbox& sandbox) {
    start_load("game");
    // Where the program never goes.
    for (u32 n = 0; n < BreakpointList::capacity; ++n) breakpoint_list.toggle(0xF00000 + 2 * n);
    set_run_state(RunState::debug_running);
    const double seconds = median_seconds(50, [&] {
        sandbox.window.script.emplace_back([] {});
        require(main_loop_pass() && app.run_state == RunState::debug_running, "The debugger has stopped.");
    });
    set_run_state(RunState::menu);
    return 1 / seconds / 50;
}

// Three voices, noise and the envelope, a 50 kHz stereo sample and the drive's motor.
double sound_frame_us() {
    start_load("cpu_mix");
    settings.machine_type = MachineType::ste;
    for (const auto& [offset, value] : {std::pair{0x03, 3}, {0x0F, 4}, {0x21, 3}, {0x01, 3}}) {
        io_write_byte(0xFF8900 + offset, value, 0);
    }
    dma_sound_end_frame();
    drive_sound_play(DriveSound::motor_loop);

    constexpr std::array<u8, 14> registers{200, 1, 150, 0, 90, 2, 9, 0, 15, 12, 16, 0, 3, 10};
    const double seconds = median_seconds(2000, [&] {
        ym_log.rewind();
        dma_sound_begin_frame();
        for (u32 number = 0; number < registers.size(); ++number) {
            ym_log.append(i32(10'000 * number), number, registers[number]);
        }
        dma_sound_end_frame();
        sound_mix_frame(sample_rate / 50);
    });
    return 1e6 * seconds;
}

double zip_load_ms() {
    write_file("disk.zip", zip_member("disk.st", st_image(2, 80, 9), true));
    return median_ms(
        [] { require(disk_image_insert(drive_a, "disk.zip/disk.st"), "The disk did not load."); });
}

void print_snapshot_times() {
    start_load("game");
    shot_capture_screen();
    std::ranges::copy(mixed_bytes(ram_size_bytes), host_ram());
    // Written without waiting for the disk, whose speed is not ours.
    print("snapshot_save_ms", median_ms([] { write_file("bench.Mirvo", snapshot_encode()); }));
    print("snapshot_load_ms",
          median_ms([] { require(snapshot_load("bench.Mirvo"), "The snapshot did not load."); }));
}

// From power on to an idle desktop, which this TOS reaches well within its first 2,500 frames. Only when
// the image is at hand.
void print_tos_boot_time() {
    const Path image = tos_images() / "etos192us.img";
    if (!exists(image)) {
        report("bench", "No TOS image at " + image.string() + ": tos_boot_realtime is left out.");
        return;
    }
    constexpr int frames = 2500;
    const Bytes rom = contents_of(image);
    const double seconds = median_seconds(1, [&] {
        start(rom);
        for (int frame = 0; frame < frames; ++frame) run_frame();
    });
    print("tos_boot_realtime", frames / seconds / 50);
}

void print_all_figures() {
    Sandbox sandbox;
    print("cpu_realtime", cpu_realtime());
    print("machine_realtime", game_realtime());
    print("debugger_realtime", debugger_realtime(sandbox));
    print("machine_raster_realtime", demo_realtime());
    print("sound_frame_us", sound_frame_us());
    print("zip_load_ms", zip_load_ms());
    print_snapshot_times();
    print_tos_boot_time();
}

// A crash restarts the machine, as it does in the program.
void print_rom_speed(const Bytes& rom, int frames) {
    require(frames > 0, "The number of frames must be positive.");
    const Sandbox sandbox;
    start(rom);
    int crashes = 0;
    const double seconds = seconds_for([&] {
        for (int frame = 0; frame < frames; ++frame) {
            if (machine_run_frame()) continue;
            ++crashes;
            machine_reset(Reset::cold);
        }
    });
    if (crashes > 0) report("bench", text("%d frames ended in a crash and do not count.", crashes));
    print("realtime", (frames - crashes) / seconds / 50);
}

void run(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return print_all_figures();
    const auto value_of = [&](const char* option) {
        const auto found = std::ranges::find(arguments, option);
        require(arguments.size() == 4 && arguments.end() - found >= 2,
                "Usage: mirvo_bench [--rom FILE --frames N]");
        return found[1];
    };
    print_rom_speed(contents_of(value_of("--rom")), leading_number(value_of("--frames"), 10));
}

}  // namespace
}  // namespace mirvo

int main(int argc, char** argv) {
    return mirvo::attempt("bench", [&] { mirvo::run({argv + 1, argv + argc}); }) ? 0 : 1;
}
