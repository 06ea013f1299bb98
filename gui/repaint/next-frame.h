#pragma once

// The instant at which a window wants its next frame: blinking, fades,
// animated images, the leader key and cached lines with an expiry each
// lower it, and the window's event loop wakes the window then. It only
// ever moves earlier until the loop takes it.
//
//   deadline.lower_to(now + 500ms);   // keeps the earlier of the two
//   if (auto t = deadline.take()) schedule_repaint(*t);

#include <chrono>
#include <optional>

namespace gui::repaint {

using Clock = std::chrono::steady_clock;
using Instant = Clock::time_point;

class NextFrameDeadline {
 public:
  // Becomes `t` when unset or later than `t`.
  void lower_to(Instant t) {
    if (!at_ || t < *at_) at_ = t;
  }
  void lower_to(std::optional<Instant> t) {
    if (t) lower_to(*t);
  }
  std::optional<Instant> get() const { return at_; }
  // The deadline, leaving it unset.
  std::optional<Instant> take() {
    std::optional<Instant> out = at_;
    at_.reset();
    return out;
  }

 private:
  std::optional<Instant> at_;
};

}  // namespace gui::repaint
