#pragma once

// When a window's repaint may go out. Frames are spaced at least one frame
// interval (1/max_fps) apart, except the frames that answer the person:
// after a key or a button, the next `kAnswerFrames` repaints asked for
// within `kAnswerWindow` go out at once, inside the interval too. So a
// program's echo is drawn as soon as it arrives, never behind the key's own
// repaint nor behind the frames of a busy pane, while output that nobody
// typed for stays at the frame rate. A repaint held back is told when the
// next slot opens, for the caller's timer.
//
//   FramePacer pacer(std::chrono::milliseconds(16));
//   pacer.input(now);                            // a key press
//   if (auto until = pacer.hold_until(now)) {
//     start_timer(*until);                       // ask again then
//   } else {
//     paint();
//     pacer.painted(now);
//   }

#include <chrono>
#include <optional>

namespace window {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // The key's own repaint and its release's, the program's answer, and one
  // for a frame of an animation (a blinking cursor) that comes between.
  static constexpr int kAnswerFrames = 4;
  // An answer later than this waits for the frame rate like any output.
  static constexpr Clock::duration kAnswerWindow = std::chrono::milliseconds(250);

  explicit FramePacer(Clock::duration interval = {}) : interval_(interval) {}

  void set_interval(Clock::duration interval) { interval_ = interval; }
  // A key or button event from the person at `now`.
  void input(Clock::time_point now);
  // None: a repaint asked for at `now` goes out at once; else the time the
  // next slot opens.
  std::optional<Clock::time_point> hold_until(Clock::time_point now) const;
  // A frame went out at `now`.
  void painted(Clock::time_point now);

 private:
  bool slot_open(Clock::time_point now) const;
  bool answering(Clock::time_point now) const;

  Clock::duration interval_;
  std::optional<Clock::time_point> last_frame_;
  std::optional<Clock::time_point> input_at_;
  int answers_left_ = 0;
};

}  // namespace window
