/*
 * Paces a window's status events: arm hands out the next deadline, and the coroutine sleeps until
 * then and posts the notification.
 */
#include "gui/lifecycle/status-schedule.h"

#include <algorithm>
#include <limits>

#include "gui/window-notif/term-window-notif.h"
#include "window/common/gui-timers.h"

namespace gui::lifecycle {

StatusClock::time_point saturating_deadline(StatusClock::time_point now, std::uint64_t interval_ms) {
  using namespace std::chrono;
  const auto room = duration_cast<milliseconds>(StatusClock::time_point::max() - now).count();
  // An interval below room also fits int64_t, so the cast further down keeps its value.
  if (room < 0 || interval_ms >= static_cast<std::uint64_t>(room)) {
    return StatusClock::time_point::max();
  }
  return now + milliseconds(static_cast<std::int64_t>(interval_ms));
}

std::optional<StatusClock::time_point> StatusSchedule::arm(StatusClock::time_point now,
                                                           std::uint64_t interval_ms) {
  // With next_ at 1000 ms and an interval of 200, a call at 1250 returns 1450 and one at 1300
  // returns nothing; missed periods are not made up.
  if (next_ > now) return std::nullopt;
  next_ = saturating_deadline(now, interval_ms);
  return next_;
}

executor::Task<void> status_update_timer(window::NativeWindow window, StatusClock::time_point at) {
  // In hops of a day at most, so that the timer table never adds a huge
  // delay to its own clock.
  constexpr auto kHop = std::chrono::hours(24);
  // The clock is read again after each hop, so waking early just leads to another sleep.
  for (auto now = StatusClock::now(); now < at; now = StatusClock::now()) {
    co_await window::gui_sleep(std::min<StatusClock::duration>(at - now, kHop));
  }
  window.notify(window_notif::TermWindowNotif{window_notif::TermWindowNotif::EmitStatusUpdate{}});
}

}  // namespace gui::lifecycle
