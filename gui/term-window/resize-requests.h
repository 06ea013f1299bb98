#pragma once

// Size requests made of the window layer that it has not confirmed yet,
// and the font-size steps waiting on them: each step may ask for a size of
// its own, so the next is taken only once none is in flight. A request not
// confirmed within `kConfirmLimit` counts as done, so that a window manager
// that drops one does not stop repaints for good.
//
//   requests.requested(now);                  // then ask the window layer
//   if (requests.confirmed()) paint();        // a repaint waited for it
//   while (auto step = requests.next_scale_change()) ...

#include <chrono>
#include <optional>

#include "gui/lifecycle/scale-change.h"

namespace gui::term_window {

struct ResizeRequests {
  static constexpr std::chrono::seconds kConfirmLimit{1};

  // One more request in flight, asked for at `now`.
  void requested(std::chrono::steady_clock::time_point now);
  // The window layer confirmed one; true when a repaint waited for it,
  // which no longer waits.
  bool confirmed();
  // Forgets the requests in flight: none was confirmed in time.
  void expire();
  // The oldest font-size step, once no request is in flight.
  std::optional<lifecycle::ScaleChange> next_scale_change() {
    return scale_changes.pop_ready(pending);
  }

  unsigned pending = 0;
  bool is_repaint_pending = false;
  std::optional<std::chrono::steady_clock::time_point> deadline;
  lifecycle::ScaleChangeQueue scale_changes;
};

}  // namespace gui::term_window
