/*
 * Rate-limits looks at pane titles and drops title lists that have not changed, while a coroutine
 * sleeps until a deadline and then notifies the window. `arm` sets the pending flag that `fired`
 * clears, so until `fired` is called no further deadline is handed out.
 */
#include "gui/lifecycle/title-watch.h"

#include "gui/window-notif/term-window-notif.h"
#include "window/common/gui-timers.h"

namespace gui::lifecycle {

bool TitleWatch::output_due(Clock::time_point now) {
  // A refused call leaves the stamp alone, so steady output cannot postpone the next look: after a
  // look at 0 ms, calls at 100 and 200 are refused and one at 250 passes.
  if (last_output_look_ && now - *last_output_look_ < kOutputInterval) return false;
  last_output_look_ = now;
  return true;
}

bool TitleWatch::changed(std::vector<std::string> titles) {
  // The first call returns true even for an empty list, because an unset `seen_` equals no vector.
  if (seen_ == titles) return false;
  seen_ = std::move(titles);
  return true;
}

std::optional<TitleWatch::Clock::time_point> TitleWatch::arm(Clock::time_point now) {
  if (timer_pending_) return std::nullopt;
  timer_pending_ = true;
  return now + kTimerInterval;
}

executor::Task<void> title_watch_timer(window::NativeWindow window, TitleWatch::Clock::time_point at) {
  if (const auto now = TitleWatch::Clock::now(); now < at) co_await window::gui_sleep(at - now);
  window.notify(window_notif::TermWindowNotif{window_notif::TermWindowNotif::FollowTitles{}});
}

}  // namespace gui::lifecycle
