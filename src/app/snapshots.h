// Snapshots of the whole machine: the ten slots, and the default one that carries it from run to run.
//
// A snapshot that fails to load has changed nothing. The reason for any failure goes to standard error.
#pragma once

#include "snapshot/container.h"

namespace mirvo {

inline constexpr const char* snapshots_directory = "MemoryShot";
inline constexpr const char* default_snapshot_path = "MemoryShot/DefaultSnapshot.Mirvo";
constexpr int slot_count = 10;

void register_chunks();

bool snapshot_save(const Path& path);

/// Checks the whole file, and only then resets the machine and restores it.
bool snapshot_load(const Path& path);

Path snapshot_slot_path(int slot);

/// Reads only the thumbnail, into `slot_preview_image`.
bool snapshot_slot_preview(int slot);
bool snapshot_slot_erase(int slot);

}  // namespace mirvo
