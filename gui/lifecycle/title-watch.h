#pragma once

// Following the programs that name a window's panes. A pane's title may
// change with no event to say so: a pane that keeps the initial title is
// named after its foreground program, which the pane reads from /proc. So
// the window looks at its panes' titles again when a pane prints (at most
// once per kOutputInterval) and on a timer (every kTimerInterval, one timer
// pending at a time), and runs its title pass only when a title changed.
//
//   if (watch.output_due(TitleWatch::Clock::now())) follow_pane_titles();
//   if (watch.changed(current_titles)) update_title_impl();
//   if (auto at = watch.arm(TitleWatch::Clock::now())) {
//     executor::spawn(title_watch_timer(window, *at)).detach();
//   }

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "executor/task/task.h"
#include "window/common/native-window.h"

namespace gui::lifecycle {

class TitleWatch {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kOutputInterval{250};
  static constexpr std::chrono::milliseconds kTimerInterval{500};

  // Whether output at `now` should have the titles looked at.
  bool output_due(Clock::time_point now);
  // True when `titles` differ from those seen last, which they replace.
  bool changed(std::vector<std::string> titles);
  // The deadline of a timer to start; none while one is pending.
  std::optional<Clock::time_point> arm(Clock::time_point now);
  // The pending timer has gone off.
  void fired() { timer_pending_ = false; }

 private:
  std::optional<Clock::time_point> last_output_look_;
  std::optional<std::vector<std::string>> seen_;
  bool timer_pending_ = false;
};

// Waits until `at`, then posts FollowTitles to `window`; a window gone by
// then drops it.
executor::Task<void> title_watch_timer(window::NativeWindow window, TitleWatch::Clock::time_point at);

}  // namespace gui::lifecycle
