// Any file as a snapshot, and then a few frames.
#include "app/snapshots.h"
#include "board/settings.h"
#include "fuzz/fuzz_target.h"
#include "harness/sandbox.h"
#include "harness/tools.h"
#include "machine/machine.h"

namespace mirvo {

namespace {

void run_frames(int count) {
    while (count-- > 0 && machine_run_frame()) {
    }
}

}  // namespace

std::vector<Bytes> fuzz_seeds() {
    settings = {.machine_type = MachineType::ste, .ram_size_index = 0};
    std::vector<Bytes> seeds;
    power_on(check_rom());
    for (const int frames : {0, 6}) {
        run_frames(frames);
        seeds.push_back(snapshot_encode());
    }
    // Packed blocks take up most of a file, and hardly any change to one gets past the check.
    std::erase_if(chunk_registry,
                  [](const ChunkEntry& kind) { return kind.tag == "SHOT" || kind.tag == "RAM!"; });
    seeds.push_back(snapshot_encode());
    return seeds;
}

void fuzz_one(ByteView data) {
    power_on(check_rom());
    write_file("input", data);
    if (snapshot_load("input")) run_frames(3);
}

}  // namespace mirvo
