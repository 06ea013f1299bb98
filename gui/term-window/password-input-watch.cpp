/*
 * Keeps one answer per pane between frames: `for_frame` marks the pane as painted and serves the
 * held answer, while `refresh` drops unmarked panes, asks the others again and clears their marks.
 */
#include "gui/term-window/password-input-watch.h"

#include <algorithm>
#include <utility>

namespace gui::term_window {

bool PasswordInputWatch::for_frame(mux::PaneId pane, Ask ask) {
  const auto known = std::ranges::find(panes_, pane, &Watched::pane);
  if (known == panes_.end()) {
    const bool answer = ask();
    panes_.push_back({pane, std::move(ask), answer, true});
    return answer;
  }
  // Once per pane, however many frames come before the next refresh.
  if (!std::exchange(known->painted, true)) known->ask = std::move(ask);
  return known->answer;
}

bool PasswordInputWatch::refresh() {
  std::erase_if(panes_, [](const Watched& w) { return !w.painted; });
  bool changed = false;
  for (Watched& w : panes_) {
    // Asked before `changed` is looked at, so one changed pane does not keep the later ones from
    // being asked.
    const bool now = w.ask();
    changed = changed || now != w.answer;
    w.answer = now;
    w.painted = false;
  }
  return changed;
}

}  // namespace gui::term_window
