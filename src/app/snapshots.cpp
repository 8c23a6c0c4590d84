#include "app/snapshots.h"

#include "app/rom_list.h"
#include "board/mfp.h"
#include "board/settings.h"
#include "cpu/core/chunk.h"
#include "floppy/disk_image.h"
#include "floppy/fdc.h"
#include "input/ikbd.h"
#include "machine/blitter.h"
#include "machine/machine.h"
#include "machine/memory_map.h"
#include "machine/rom.h"
#include "machine/scheduler.h"
#include "screenshot/capture.h"
#include "sound/dma_sound.h"
#include "sound/ym_synth.h"
#include "support/text.h"
#include "video/shifter.h"

namespace mirvo {
namespace {

constexpr u32 main_chunk_version = 2;

// The "MAIN" chunk names the model, the disk and, from version 2 on, the TOS.
void save_chunk_main(Bytes& out) {
    const RomImageEntry* active = rom_list_active_tos();
    snap_put_u32(out, main_chunk_version);
    snap_put_u32(out, u32(settings.machine_type));
    snap_put_string(out, program_title);
    snap_put_string(out, settings.drive_a_path);
    snap_put_u32(out, active ? active->id : -1);
    snap_put_string(out, tos.path);
}

// A TOS image that has gone, or no longer reads as one, does not refuse the snapshot: the processor and RAM
// are still worth having back, and the machine waits for a TOS before it runs again.
ChunkCommit read_named_tos(ByteReader& in) {
    snap_get_u32(in);  // the entry's id, which meant something only in the run that saved it
    const std::string path = snap_get_string(in);
    std::optional<TosImage> image;
    attempt(path, [&] { image = rom_read(path); });

    return [image = std::move(image)] {
        if (!image) {
            tos.loaded = false;
            return;
        }
        rom_install(*image);
        const RomImageEntry* entry = rom_list_find_path(image->path);
        if (entry && entry->is_tos()) rom_list_set_active(entry->id);
    };
}

ChunkCommit load_chunk_main(ByteReader& in) {
    const u32 version = snap_get_u32(in);
    require(version <= main_chunk_version, "The snapshot is from a newer version of Mirvo.");
    const MachineType model = machine_type_from(i32(snap_get_u32(in)));
    snap_get_string(in);  // the program's title
    const std::string disk = snap_get_string(in);

    return [model, disk, tos_step = version >= 2 ? read_named_tos(in) : ChunkCommit([] {})] {
        settings.machine_type = model;
        settings.drive_a_path = disk;
        tos_step();
    };
}

}  // namespace

void register_chunks() {
    chunk_registry = {
        {"MAIN", load_chunk_main, save_chunk_main},
        {"SHOT", load_chunk_shot, save_chunk_shot},
        {"68K!", load_chunk_cpu, save_chunk_cpu},
        {"MFP!", load_chunk_mfp, save_chunk_mfp},
        {"IT! ", load_chunk_scheduler, save_chunk_scheduler},
        {"FDC!", fdc_load_state, fdc_save_state},
        {"SHFT", load_chunk_shifter, save_chunk_shifter},
        {"KEYB", ikbd_load_state, ikbd_save_state},
        {"SND!", load_chunk_sound, save_chunk_sound},
        {"RAM!", load_chunk_ram, save_chunk_ram},
        {"BLT!", blitter_load_state, blitter_save_state},
        {"DAC!", dac_chunk_load, dac_chunk_save},
    };
}

bool snapshot_save(const Path& path) {
    return attempt(path, [&] { replace_file(path, snapshot_encode()); });
}

bool snapshot_load(const Path& path) {
    return attempt(path, [&] {
        const ChunkCommit commit = snapshot_decode(snapshot_read_file(path));
        machine_reset(Reset::cold);
        commit();
        // Only now that the machine has its time back can the disk slide in at the snapshot's moment.
        disk_image_insert(drive_a, settings.drive_a_path);
        // The TOS file may have been replaced since, and its old vectors would make every reset crash.
        if (tos.loaded) rom_copy_reset_vectors();
    });
}

Path snapshot_slot_path(int slot) {
    return text("%s/MirvoMemoryShot_%d.Mirvo", snapshots_directory, slot + 1);
}

bool snapshot_slot_preview(int slot) {
    const Path path = snapshot_slot_path(slot);
    std::error_code error;
    return exists(path, error) &&
           attempt(path, [&] { snapshot_decode_one(snapshot_read_file(path), "SHOT")(); });
}

bool snapshot_slot_erase(int slot) {
    const Path path = snapshot_slot_path(slot);
    return attempt(path, [&] {
        std::error_code error;
        if (!remove(path, error)) throw Failure(error ? error.message() : "There is no such file.");
    });
}

}  // namespace mirvo
