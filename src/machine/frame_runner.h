// What happens between two frames.
#pragma once

namespace mirvo {

/// Makes the picture and the sound of the frame that has ended, and hands them to the host. That is also
/// where the machine waits for real time to catch up.
void finish_frame();

/// Empties the logs, and copies and watches the screen memory that the new frame shows.
void begin_frame();

}  // namespace mirvo
