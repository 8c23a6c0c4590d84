/*
 * Chooses a display mode, owns the use of the two pixel buffers and hands the finished one to the
 * display. video_init() must succeed first, since it sizes the buffers and opens the display. A
 * frame then runs from video_frame_for_write() through drawing to video_present(), and
 * settings.use_texture selects the buffer at each step.
 */
#include "video/presentation.h"

#include <algorithm>

#include "board/settings.h"
#include "support/byte_order.h"

namespace mirvo {
namespace {

constexpr int host_width = 2 * picture_width;
constexpr int host_height = 2 * picture_height;

// Needs at least one adapter, which video_init() checks first. An index out of range becomes 0,
// and a refresh rate the screen lacks becomes its first.
void video_select_adapter() {
    if (settings.video_adapter < 0 || settings.video_adapter >= std::ssize(video.adapters)) {
        settings.video_adapter = 0;
    }
    const Screen& screen = video.adapters[settings.video_adapter];
    if (std::ranges::count(screen.refresh_rates, settings.video_refresh) == 0) {
        settings.video_refresh = screen.refresh_rates.front();
    }

    video.mode = {settings.video_adapter, settings.fullscreen, host_width, host_height,
                  settings.video_refresh};
    // The desktop size is kept only if it holds 800x600 in both directions: 1024x768 is used as it
    // is, while 1280x480 leaves the mode at 800x600.
    if (settings.fullscreen && settings.force_desktop && screen.width >= host_width &&
        screen.height >= host_height) {
        video.mode.width = screen.width;
        video.mode.height = screen.height;
    }
}

Picture current_picture() {
    if (!settings.use_texture) {
        return {bytes_of(video.back_buffer), host_width, host_height, host_width, host_height};
    }
    return {.pixels = bytes_of(video.texture),
            .width = host_width,
            .height = picture_height,
            .shown_width = video.mode.width,
            .shown_height = video.mode.height,
            .as_texture = true,
            .filtered = settings.texture_filtering};
}

}  // namespace

bool video_init() {
    video.adapters = host.display->screens();
    if (video.adapters.empty()) {
        host.boxes->show("Graphics Error", "Could not find any Video Adapter Mirvo compatible.", Icon::none);
        return false;
    }
    video_select_adapter();
    // This can turn textures off but never on.
    settings.use_texture = settings.use_texture && host.display->textures_usable();
    // Sizes are in pairs: 400 pairs make 800 host pixels, so the back buffer has 400 * 600 =
    // 240000 and the texture half that.
    video.back_buffer.resize(picture_width * host_height);
    video.texture.resize(picture_width * picture_height);
    host.display->open(video.mode);
    video_clear_screen();
    return true;
}

void video_shutdown() { host.display->close(); }

HostFrame video_frame_for_read() {
    if (settings.use_texture) return {video.texture.data(), picture_width / 2};
    return {video.back_buffer.data(), picture_width};
}

HostFrame video_frame_for_write() {
    HostFrame frame = video_frame_for_read();
    if (settings.software_mode == SoftwareMode::interlace && !settings.use_texture) {
        if (video.interlace_odd_field) frame.pixels += frame.pitch;
        video.interlace_odd_field = !video.interlace_odd_field;
    }
    return frame;
}

void video_present() {
    host.display->present(current_picture());
    if (video_paces_machine()) host.display->wait_for_vertical_blanks(1 + settings.frame_skip);
}

void video_clear_screen() {
    std::ranges::fill(video.back_buffer, 0);
    std::ranges::fill(video.texture, 0);
    host.display->present(current_picture());
}

// Full screen is taken from the opened mode, but the sync setting applies at once.
bool video_paces_machine() { return video.mode.fullscreen && settings.force_vbl_sync; }

}  // namespace mirvo
