/*
 * Counts frames and derives the frame rate and the shortest gap between starts from the `now` the
 * caller passes.
 */
#include "gui/term-window/frame-stats.h"

namespace gui::term_window {

void FrameStats::frame_started(Clock::time_point now) {
  ++frames_total;
  ++frames_since_check;
  const auto elapsed = now - last_fps_check;
  // 90 frames over 1.5 s give an fps of 60; until more than a second has passed, the old value
  // stands.
  if (elapsed > std::chrono::seconds(1)) {
    fps = static_cast<float>(static_cast<double>(frames_since_check) /
                             std::chrono::duration<double>(elapsed).count());
    frames_since_check = 0;
    last_fps_check = now;
  }
  if (last_frame_start) {
    const auto gap = now - *last_frame_start;
    if (!shortest_gap || gap < *shortest_gap) shortest_gap = gap;
  }
  last_frame_start = now;
}

}  // namespace gui::term_window
