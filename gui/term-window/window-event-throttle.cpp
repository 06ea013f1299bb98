/*
 * Runs a small state machine per event name. `schedule` takes a name from Idle to Running and from
 * Running to Queued, and `finish` takes it back one step, starting the queued emission on the way.
 * Each accepted run needs one `finish`, or later requests just wait.
 */
#include "gui/term-window/window-event-throttle.h"

#include <fmt/format.h>

#include "gui/term-window/log-targets.h"
#include "logging/log.h"

namespace gui::term_window {

namespace {

std::string optional_pane_text(std::optional<mux::PaneId> pane) {
  return pane ? fmt::format("Some({})", *pane) : std::string("None");
}

}  // namespace

void WindowEventThrottle::start(Entry& entry, const std::string& name,
                                std::optional<mux::PaneId> pane) {
  // The state is set before the emitter is called, so a request made from inside it queues up
  // instead of starting a second run.
  entry.state = State::Running;
  entry.queued.reset();
  if (!emit_(name, pane)) entry.state = State::Idle;
}

void WindowEventThrottle::schedule(const std::string& name, std::optional<mux::PaneId> pane,
                                   bool can_emit) {
  if (!can_emit) return;
  Entry& entry = states_[name];
  switch (entry.state) {
    case State::Idle:
      start(entry, name, pane);
      return;
    case State::Running:
      entry.state = State::Queued;
      entry.queued = pane;
      return;
    case State::Queued:
      // Two requests without a pane compare equal too, so they fold together silently.
      if (entry.queued == pane) return;
      logging::warn(kTermWindowLogTarget,
                    "Cannot queue {} event for pane {}, as there is already an event queued for "
                    "pane {} in the same window",
                    name, optional_pane_text(pane), optional_pane_text(entry.queued));
      return;
  }
}

void WindowEventThrottle::finish(const std::string& name, bool run_queued) {
  Entry& entry = states_[name];
  if (!run_queued) {
    // Forgets both the run and whatever was waiting behind it.
    entry = Entry{};
    return;
  }
  switch (entry.state) {
    case State::Idle:
      return;
    case State::Running:
      entry.state = State::Idle;
      return;
    case State::Queued:
      // `queued` is passed by value, so the reset inside `start` does not wipe the pane being
      // emitted.
      start(entry, name, entry.queued);
      return;
  }
}

WindowEventThrottle::State WindowEventThrottle::state(const std::string& name) const {
  auto it = states_.find(name);
  return it == states_.end() ? State::Idle : it->second.state;
}

std::optional<mux::PaneId> WindowEventThrottle::queued_pane(const std::string& name) const {
  auto it = states_.find(name);
  return it == states_.end() ? std::nullopt : it->second.queued;
}

}  // namespace gui::term_window
