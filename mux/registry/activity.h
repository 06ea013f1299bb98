#pragma once

// A process-wide counted guard: while any Activity lives, pruning of dead
// windows and tabs does nothing. Work that will create a window, tab or pane
// holds one until it is done; releasing one schedules a prune on the main
// thread, so the prune after the last release does the sweeping.

#include <cstddef>

namespace mux {

class Activity {
 public:
  Activity();
  ~Activity();
  Activity(const Activity&) = delete;
  Activity& operator=(const Activity&) = delete;

  static std::size_t count();
};

}  // namespace mux
