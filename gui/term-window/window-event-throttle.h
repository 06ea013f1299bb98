#pragma once

// The throttle in front of a window's Lua events ("update-status", "bell",
// "window-resized", ...): per name at most one run of the handlers at a time
// and at most one emission waiting behind it. A request during a run waits;
// later requests for the same pane fold into it; one for another pane is
// dropped with a warning.
//
//   throttle.schedule("update-status", std::nullopt, window_drives_a_pane);
//   ... the run posts FinishWindowEvent ... throttle.finish("update-status", true);
//
// The emitter says whether it started a run. When it did not, the name goes
// back to idle at once, so that a name never stays "running" with nothing
// to finish it.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "mux/pane/pane-types.h"

namespace gui::term_window {

class WindowEventThrottle {
 public:
  enum class State { Idle, Running, Queued };

  // Starts the handlers of `name` for `pane`; true when a run is under way
  // and will end with `finish`.
  using Emitter = std::function<bool(const std::string& name, std::optional<mux::PaneId> pane)>;

  explicit WindowEventThrottle(Emitter emit) : emit_(std::move(emit)) {}

  // `can_emit`: the window exists and drives a pane; otherwise nothing happens.
  void schedule(const std::string& name, std::optional<mux::PaneId> pane, bool can_emit);
  // A run of `name` ended; `run_queued` is false when no handlers could run.
  void finish(const std::string& name, bool run_queued);

  // Idle for a name never seen.
  State state(const std::string& name) const;
  std::optional<mux::PaneId> queued_pane(const std::string& name) const;

 private:
  struct Entry {
    State state = State::Idle;
    std::optional<mux::PaneId> queued;
  };
  void start(Entry& entry, const std::string& name, std::optional<mux::PaneId> pane);

  Emitter emit_;
  std::map<std::string, Entry, std::less<>> states_;
};

}  // namespace gui::term_window
