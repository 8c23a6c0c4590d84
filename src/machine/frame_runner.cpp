/*
 * Closes one frame and opens the next. finish_frame draws and presents the picture, ends the DMA
 * sound frame, then mixes and plays the sound and polls the game controller. begin_frame prepares
 * the logs, DMA sound, shifter and screen window for the frame to come.
 */
#include "machine/frame_runner.h"

#include "board/memory_block.h"
#include "board/settings.h"
#include "input/host_input.h"
#include "machine/memory_map.h"
#include "sound/dma_sound.h"
#include "sound/mixer.h"
#include "sound/output.h"
#include "sound/recorder.h"
#include "sound/ym_registers.h"
#include "video/osd.h"
#include "video/presentation.h"
#include "video/profile.h"
#include "video/renderer.h"
#include "video/shifter.h"
#include "video/sound_scope.h"

namespace mirvo {
namespace {

void draw_picture() {
    profile_begin(profile_timers.graphics);
    const HostFrame frame = video_frame_for_write();
    shifter_render_frame(frame);
    if (settings.show_sound_scope) draw_sound_scope(frame, mixer.output());
    if (settings.show_profile) osd_draw_all(frame);
    profile_end(profile_timers.graphics);
}

// When the display sets the pace, the frame gets as many samples as the device has used up meanwhile. A
// recording always gets the nominal number.
void play_sound() {
    const std::size_t nominal = sample_rate / (renderer.frame_is_50hz ? 50 : 60);
    const bool paced_by_sound = !video_paces_machine();
    const std::size_t count = paced_by_sound ? nominal : dsound_samples_played();
    if (count == 0) return;

    profile_begin(profile_timers.sound);
    if (music_recorder) music_recorder_frame(sound_mix_frame(nominal));
    // The recorder's mix is played as it is if the count matches. Otherwise a second mix of
    // `count` samples replaces it, so that the output written below has the length the device
    // needs.
    if (!music_recorder || count != nominal) sound_mix_frame(count);
    profile_end(profile_timers.sound);
    dsound_write(mixer.output(), paced_by_sound);
}

}  // namespace

void finish_frame() {
    draw_picture();
    video_present();
    dma_sound_end_frame();
    // The total timer is stopped during play_sound, so time spent waiting on the sound device is
    // not counted as work.
    profile_end(profile_timers.total);
    play_sound();
    profile_begin(profile_timers.total);
    input_poll_joystick();
    if (settings.show_profile) profile_show();
}

void begin_frame() {
    ym_log.rewind();
    dma_sound_begin_frame();
    shifter_begin_frame();
    map_screen_window(shifter.video_counter_base & ram_mask);
}

}  // namespace mirvo
