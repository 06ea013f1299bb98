#pragma once

// The stale foreground-process records waiting to be read again, for all
// panes of the process: one short-lived thread reads them one after another
// and ends when none is left. A listing that finds every pane's record stale
// starts one thread, not one per pane, and never waits for it.
//
//   LeaderRefreshQueue::shared().submit([cache] { cache->refresh(); });

#include <deque>
#include <functional>
#include <mutex>

namespace mux {

class LeaderRefreshQueue {
 public:
  // The process's queue; it outlives every pane (never destroyed, so that a
  // thread still draining it at exit finds it).
  static LeaderRefreshQueue& shared();

  // Runs `refresh` on the draining thread, starting that thread when none
  // runs; a thread that cannot be started is fatal ("failed to spawn thread").
  void submit(std::function<void()> refresh);

 private:
  void drain();

  std::mutex mutex_;
  std::deque<std::function<void()>> pending_;
  bool draining_ = false;
};

}  // namespace mux
