/*
 * Replaces the tab bar state only when it differs, discarding the derived fancy bar.
 */
#include "gui/term-window/tab-bar-view.h"

namespace gui::term_window {

bool TabBarView::set_state(tab_bar::TabBarState state) {
  if (state == state_) return false;
  state_ = std::move(state);
  fancy_.reset();
  return true;
}

}  // namespace gui::term_window
