// What the snapshot page's buttons do: the slots, screenshots and the recorder.
#pragma once

#include <string>

#include "sound/recorder.h"

namespace mirvo {

/// The page's choices. They outlive the page, but not the run.
struct SnapshotTools {
    bool screenshot_as_gif = true;
    RecordingFormat recording_format = RecordingFormat::wav;
    bool wait_ym_write = true;
};

inline SnapshotTools snapshot_tools;

/// Makes a slot current and previews it. False, with a black preview, if it holds nothing.
bool slot_select(int slot);

// These work on the current slot, and tell the user when they fail.
void slot_load_and_run();
bool slot_overwrite();
bool slot_erase();

// These return the text that the page is to show.
std::string screenshot_title();
std::string screenshot_save();
std::string recorder_status();
std::string recorder_toggle();

}  // namespace mirvo
