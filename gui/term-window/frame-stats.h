#pragma once

// The timing of a window's frames: the frame rate over the last second,
// the duration of the last frame, and the shortest gap seen between the
// starts of two frames, which tells whether frames came faster than the
// repaint throttle allows.

#include <chrono>
#include <cstdint>
#include <optional>

namespace gui::term_window {

struct FrameStats {
  using Clock = std::chrono::steady_clock;

  std::uint64_t frames_total = 0;
  // Frames that changed nothing on the screen, so were not presented.
  std::uint64_t frames_unchanged = 0;
  std::uint64_t frames_since_check = 0;
  Clock::time_point last_fps_check = Clock::now();
  float fps = 0;
  Clock::duration last_frame_duration{};
  std::optional<Clock::time_point> last_frame_start;
  std::optional<Clock::duration> shortest_gap;

  // Counts a frame starting at `now`.
  void frame_started(Clock::time_point now);
};

}  // namespace gui::term_window
