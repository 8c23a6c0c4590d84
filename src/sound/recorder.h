// Records what the ST plays: the mixed output as a WAV file, or the YM2149's registers, once per frame, as
// a YM6 music file. Progress shows as an on-screen message.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sound/ym_synth.h"
#include "support/file.h"

namespace mirvo {

inline constexpr const char* recordings_directory = "sound";

enum class RecordingFormat { wav, ym };
enum class RecorderState { waiting_for_chip, recording, failed };

struct MusicRecorder {
    RecordingFormat format = RecordingFormat::wav;
    RecorderState state = RecorderState::recording;
    std::string path;
    u64 sample_total = 0;
    int status_line = -1;
    i64 last_second = -1;
    std::optional<File> wav_file;  ///< written as the frames come
    std::vector<YmRegisters>
        frames;  ///< kept until the end, because the file stores them register by register
};

inline std::optional<MusicRecorder> music_recorder;

/// Begins a recording under the first free name. A YM recording can wait until the chip is audible.
void music_recorder_start(RecordingFormat format, bool wait_for_chip);

void music_recorder_frame(std::span<const i16> samples);

enum class RecordingResult { saved, cancelled, failed };

/// Completes the file and ends the recording.
RecordingResult music_recorder_finish();

}  // namespace mirvo
