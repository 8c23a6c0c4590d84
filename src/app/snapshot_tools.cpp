/*
 * Carries out the snapshot page's actions on top of the snapshot, screenshot and recorder modules,
 * and words their results for the user. Slot actions work on settings.current_slot, which
 * slot_select sets, and report through message boxes. Screenshot and recorder actions return their
 * text instead.
 */
#include "app/snapshot_tools.h"

#include "app/menu.h"
#include "app/snapshots.h"
#include "board/settings.h"
#include "screenshot/capture.h"
#include "support/text.h"

namespace mirvo {
namespace {

void tell(const std::string& message) { host.boxes->show(program_title, message, Icon::none); }

// Slots count from 0 inside and from 1 for the user, as in the file names: slot 0 is shown as 1.
int slot_number() { return settings.current_slot + 1; }

std::string stop_recording() {
    // Copied before finishing, so that the messages do not depend on the recorder still being
    // there.
    const std::string path = music_recorder->path;
    switch (music_recorder_finish()) {
    case RecordingResult::saved: return text("Music file %s saved.", path.c_str());
    case RecordingResult::cancelled: return "Recording canceled.";
    case RecordingResult::failed: break;
    }
    return text("ERROR: Unable to write %s !", path.c_str());
}

}  // namespace

bool slot_select(int slot) {
    // Set even if the slot turns out empty, so that slot_overwrite can then fill it.
    settings.current_slot = slot;
    const bool filled = snapshot_slot_preview(slot);
    if (!filled) slot_preview_image = {};
    return filled;
}

void slot_load_and_run() {
    if (snapshot_load(snapshot_slot_path(settings.current_slot))) return menu_run();
    tell(text("ERROR: Unable to load slot %d", slot_number()));
}

bool slot_overwrite() {
    const bool saved = snapshot_save(snapshot_slot_path(settings.current_slot));
    tell(saved ? text("Slot %d has been overwritten.", slot_number())
               : text("ERROR: Unable to owerwrite slot %d", slot_number()));
    return saved;
}

bool slot_erase() {
    const bool erased = snapshot_slot_erase(settings.current_slot);
    if (erased) {
        // Cleared only once the file is gone; after a failure the picture stays.
        slot_preview_image = {};
    } else {
        tell(text("ERROR: Unable to erase slot %d", slot_number()));
    }
    return erased;
}

std::string screenshot_title() {
    const int colours = shot_colour_count();
    return text("Screen Shot Preview (%d colour%s) :", colours, colours == 1 ? "" : "s");
}

std::string screenshot_save() {
    const auto [path, written] = shot_save_file(snapshot_tools.screenshot_as_gif);
    return written ? text("%s saved.", path.c_str()) : text("ERROR: Unable to create %s !", path.c_str());
}

std::string recorder_status() {
    if (!music_recorder) return "";
    // Asking for the status can end a recording: a failed recorder is finished here, and the
    // outcome becomes the text.
    return music_recorder->state == RecorderState::failed ? stop_recording()
                                                          : "SOUND is actually recording !";
}

std::string recorder_toggle() {
    if (music_recorder) return stop_recording();
    music_recorder_start(snapshot_tools.recording_format, snapshot_tools.wait_ym_write);
    // A failed start shows only in the recorder's state, so it is checked before recording is
    // announced.
    if (music_recorder->state == RecorderState::failed) return stop_recording();
    return text("Recording music file %s ...", music_recorder->path.c_str());
}

}  // namespace mirvo
