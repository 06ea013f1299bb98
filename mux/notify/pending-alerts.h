#pragma once

// The alerts of each pane that wait for the main thread. An alert that
// supersedes one already waiting takes its place instead of queueing behind
// it: a bell, a title, the working directory, the palette, progress, output
// since focus was lost, a user variable set to the same value again. A
// pane's waiting alerts are then at most one of each kind (toasts and user
// variables apart, each value its own message), however fast the program
// raises them: a program that prints
// 100 MB of random bytes rings about 400,000 bells, and each one waiting
// for the main thread as a task of its own held hundreds of megabytes.
//
//   if (pending.add(pane, alert)) spawn(task that handles pending.take(pane));
//
// Safe from any thread.

#include <mutex>
#include <unordered_map>
#include <vector>

#include "mux/pane/pane-types.h"
#include "term/terminal/alerts.h"

namespace mux {

class PendingAlerts {
 public:
  // True when the pane had nothing waiting: the caller starts what takes them.
  bool add(PaneId pane, term::Alert alert);
  // The pane's waiting alerts in the order they came, and none wait any more.
  std::vector<term::Alert> take(PaneId pane);

 private:
  std::mutex mutex_;
  std::unordered_map<PaneId, std::vector<term::Alert>> waiting_;
};

// Whether `later` makes `earlier` needless once both are handled in order.
bool supersedes(const term::Alert& later, const term::Alert& earlier);

}  // namespace mux
