#include "gui/term-window/password-input-watch.h"

#include <algorithm>

namespace gui::term_window {

bool PasswordInputWatch::for_frame(mux::PaneId pane, Ask ask) {
  auto [known, fresh] = known_.try_emplace(pane, false);
  if (fresh) known->second = ask();
  // Once per pane, however many frames come before the next refresh.
  const bool listed = std::ranges::any_of(painted_, [&](const auto& p) { return p.first == pane; });
  if (!listed) painted_.emplace_back(pane, std::move(ask));
  return known->second;
}

bool PasswordInputWatch::refresh() {
  std::unordered_map<mux::PaneId, bool> asked;
  bool changed = false;
  for (auto& [pane, ask] : std::exchange(painted_, {})) {
    const bool now = ask();
    const auto last = known_.find(pane);
    changed = changed || last == known_.end() || last->second != now;
    asked.emplace(pane, now);
  }
  known_ = std::move(asked);
  return changed;
}

}  // namespace gui::term_window
