#pragma once

// The periodic status events of a window ("update-right-status",
// "update-status"): at most one timer pending per window, armed again by the
// title pass and by the handling of the timer's own notification, so the
// events recur every `status_update_interval` milliseconds while the window
// lives, however often the title changes in between.
//
//   if (auto at = schedule.arm(Clock::now(), config.status_update_interval)) {
//     executor::spawn(status_update_timer(window, *at)).detach();
//   }

#include <chrono>
#include <cstdint>
#include <optional>

#include "executor/task/task.h"
#include "window/common/native-window.h"

namespace gui::lifecycle {

using StatusClock = std::chrono::steady_clock;

// now + `interval_ms`, or the latest instant when that does not fit.
StatusClock::time_point saturating_deadline(StatusClock::time_point now, std::uint64_t interval_ms);

class StatusSchedule {
 public:
  // The first pass at or after `first` arms the first timer.
  explicit StatusSchedule(StatusClock::time_point first) : next_(first) {}

  // The deadline of a timer to start; none while the last one is pending.
  std::optional<StatusClock::time_point> arm(StatusClock::time_point now, std::uint64_t interval_ms);
  StatusClock::time_point next() const { return next_; }

 private:
  StatusClock::time_point next_;
};

// Waits until `at`, then posts EmitStatusUpdate to `window`; a window gone
// by then drops it.
executor::Task<void> status_update_timer(window::NativeWindow window, StatusClock::time_point at);

}  // namespace gui::lifecycle
