/*
 * Keeps one recording at a time in music_recorder and carries it from the start through the frames
 * to the finish. WAV samples go to disk as they come, behind a header whose sizes are filled in at
 * the end; YM registers gather in memory and are written in one go. File writes run inside a
 * wrapper that turns an exception into the failed state, and its callers learn the outcome from
 * that state. Frames and the finish need a recording that has been started.
 */
#include "sound/recorder.h"

#include <utility>

#include "sound/ym_registers.h"
#include "support/text.h"
#include "video/osd.h"

namespace mirvo {
namespace {

using namespace std::chrono_literals;

constexpr u32 wav_header_size = 44;
constexpr u64 max_wav_samples = (0xFFFFFFFF - wav_header_size) / 2;  // 13 hours

Bytes wav_header(u32 data_size) {
    Bytes header;
    put_text(header, "RIFF");
    put_le32(header, wav_header_size - 8 + data_size);
    put_text(header, "WAVEfmt ");
    put_le32(header, 16);
    put_le16(header, 1);  // PCM
    put_le16(header, 1);  // channels
    put_le32(header, sample_rate);
    put_le32(header, 2 * sample_rate);
    put_le16(header, 2);   // bytes per sample
    put_le16(header, 16);  // bits per sample
    put_text(header, "data");
    put_le32(header, data_size);
    return header;
}

void ym6_write_file(const std::string& path, std::span<const YmRegisters> frames) {
    Bytes file;
    put_text(file, "YM6!MaRoVeX!");
    put_be32(file, frames.size());
    put_be32(file, 1);          // the streams are interleaved
    put_be16(file, 0);          // digidrums
    put_be32(file, 2'000'000);  // the chip's clock
    put_be16(file, 50);         // frames per second
    put_be32(file, 0);          // loop frame
    put_be16(file, 0);          // additional data
    for (const std::string& line :
         {path, std::string("Unknown."), text("Generated with %s", program_title)}) {
        put_text(file, line);
        file.push_back(0);
    }
    // Register 0 of every frame comes first, then register 1 of every frame, and so on. A frame
    // holds 14 registers, so the last two of the 16 streams are zeros.
    for (std::size_t number = 0; number < 16; ++number) {
        for (const YmRegisters& frame : frames) file.push_back(number < frame.size() ? frame[number] : 0);
    }
    put_text(file, "End!");
    replace_file(path, file);
}

// Forgets the line as it removes it, so finishing after a failure passes -1 instead of a number
// already given up.
void remove_status(MusicRecorder& recorder) { osd_remove(std::exchange(recorder.status_line, -1)); }

void fail(MusicRecorder& recorder, const std::string& message) {
    remove_status(recorder);
    recorder.state = RecorderState::failed;
    osd_add(message, 2s, true);
}

template <typename Action>
void write_or_fail(MusicRecorder& recorder, const Action& action) {
    try {
        action();
    } catch (const Failure& failure) {
        report(recorder.path, failure.what());
        fail(recorder, text("ERROR: Unable to write %s !", recorder.path.c_str()));
    } catch (const std::bad_alloc&) {
        fail(recorder, "MEMORY ALLOC Error !!!");
    }
}

// A set mixer bit turns a tone or a noise off, three of each, so 0x3F in the low six bits means
// that all are off. Mixer 0x3E with volume_a at 8 passes; with all volumes at 0 it does not.
bool is_audible(const YmRegisters& regs) {
    using namespace ym_register;
    return (regs[mixer] & 0x3F) != 0x3F && (regs[volume_a] | regs[volume_b] | regs[volume_c]) != 0;
}

void record_registers(MusicRecorder& recorder) {
    YmRegisters frame = ym_synth.regs;
    // Writing the shape restarts the envelope, so a player must be told when not to.
    if (!std::exchange(ym_synth.shape_written, false)) frame[ym_register::envelope_shape] = 0xFF;
    // The first audible frame is itself recorded. From then on silent frames are kept too, or the
    // music would lose its pauses.
    if (recorder.state == RecorderState::waiting_for_chip && !is_audible(frame)) return;
    recorder.state = RecorderState::recording;
    recorder.frames.push_back(frame);
}

void show_progress(MusicRecorder& recorder) {
    const auto seconds = int(recorder.sample_total / sample_rate);
    // last_second starts at -1, so the first recorded frame draws 0:00; after that the text
    // changes only when the second does.
    if (std::exchange(recorder.last_second, seconds) == seconds) return;
    const char* kind = recorder.format == RecordingFormat::ym ? "YM" : "WAV";
    osd_set_text(recorder.status_line,
                 text("Recording %s file. (%d:%02d)", kind, seconds / 60, seconds % 60));
}

}  // namespace

void music_recorder_start(RecordingFormat format, bool wait_for_chip) {
    const bool is_ym = format == RecordingFormat::ym;
    MusicRecorder& recorder = music_recorder.emplace(MusicRecorder{.format = format});
    recorder.path = first_unused_name([&](int number) {
        return text("%s/song_%03d%s", recordings_directory, number, is_ym ? ".ym" : ".wav");
    });

    const bool waits = is_ym && wait_for_chip;
    if (waits) {
        recorder.state = RecorderState::waiting_for_chip;
        // A shape written before the wait would otherwise mark the first frame looked at as an
        // envelope restart.
        ym_synth.shape_written = false;
    }
    recorder.status_line = osd_add(waits ? "Waiting for YM Chip access..." : "", {}, true);
    if (!is_ym) {
        write_or_fail(recorder, [&] {
            recorder.wav_file.emplace(File::create(recorder.path)).write(0, wav_header(0));
        });
    }
}

void music_recorder_frame(std::span<const i16> samples) {
    MusicRecorder& recorder = *music_recorder;
    const bool is_ym = recorder.format == RecordingFormat::ym;
    if (recorder.state == RecorderState::failed) return;
    if (!is_ym && recorder.sample_total + samples.size() > max_wav_samples) return;

    write_or_fail(recorder, [&] {
        if (is_ym) return record_registers(recorder);
        // The samples go out as they lie in memory, since the host is little-endian like WAV.
        // After 882 samples the next go to byte 44 + 1764 = 1808.
        recorder.wav_file->write(wav_header_size + 2 * recorder.sample_total, bytes_of(samples));
    });
    // Neither a waiting nor a failed frame adds to the total, so the WAV header counts only
    // samples that were written whole.
    if (recorder.state != RecorderState::recording) return;
    show_progress(recorder);
    recorder.sample_total += samples.size();
}

RecordingResult music_recorder_finish() {
    // Taken out of the global first, so the recording is over however the writing ends; the WAV
    // file closes with this local.
    MusicRecorder recorder = std::move(*music_recorder);
    music_recorder.reset();
    remove_status(recorder);
    if (recorder.state == RecorderState::waiting_for_chip) {
        osd_add("Recording canceled.", 1s);
        return RecordingResult::cancelled;
    }

    write_or_fail(recorder, [&] {
        if (recorder.wav_file) {
            // After a failed write too, so that what did fit can be played.
            recorder.wav_file->write(0, wav_header(2 * recorder.sample_total));
            recorder.wav_file->flush();
        } else if (recorder.state == RecorderState::recording) {
            ym6_write_file(recorder.path, recorder.frames);
        }
    });
    if (recorder.state == RecorderState::failed) return RecordingResult::failed;
    osd_add(text("%s is saved.", recorder.path.c_str()), 2s);
    return RecordingResult::saved;
}

}  // namespace mirvo
