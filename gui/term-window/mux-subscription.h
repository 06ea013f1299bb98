#pragma once

// How the multiplexer's notifications reach one terminal window. The
// subscriber runs on whichever thread notifies: it only checks the window's
// closed flag and hands the notification to a GUI-thread task, which keeps
// those that concern the window and forwards them. A pane's output is
// forwarded at once, the window itself judging whether it shows the pane
// (the output is what a person waits for, a task less stands before its
// frame); output of a pane that already has a forward in flight is folded
// into it, until the window releases it on handling, so a busy pane costs
// the GUI one task per turn of its loop, not one per batch of output.
//
//   auto shared = std::make_shared<MuxSubscriptionShared>(window_id);
//   subscribe_to_mux(*mux, shared, [window](MuxNotification n) { window.notify(...); });
//   ... on handling PaneOutput{pane}: shared->release_output(pane);
//   ... at teardown: shared->closed = true;   // the next notification unsubscribes

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

#include "mux/notify/mux-notification.h"
#include "mux/registry/mux.h"

namespace gui::term_window {

// What the subscriber shares with the window, across threads.
struct MuxSubscriptionShared {
  explicit MuxSubscriptionShared(mux::WindowId id) : window_id(id) {}

  mux::WindowId current_window_id() const {
    std::lock_guard lock(mutex);
    return window_id;
  }
  void set_window_id(mux::WindowId id) {
    std::lock_guard lock(mutex);
    window_id = id;
  }
  // True when this call claimed the in-flight slot of `pane`'s output.
  bool claim_output(mux::PaneId pane);
  void release_output(mux::PaneId pane);

  std::atomic<bool> closed{false};

 private:
  mutable std::mutex mutex;
  mux::WindowId window_id;
  std::set<mux::PaneId> outputs_in_flight;
};

// Whether `notification` concerns the window `window_id`.
bool concerns_window(const mux::MuxNotification& notification, mux::WindowId window_id,
                     const mux::Mux& mux);

// Runs on the GUI thread with each notification that concerns the window,
// and on the notifying thread with each PaneOutput (it must be safe there).
using MuxForward = std::function<void(mux::MuxNotification)>;

void subscribe_to_mux(mux::Mux& mux, std::shared_ptr<MuxSubscriptionShared> shared,
                      MuxForward forward);

}  // namespace gui::term_window
