#pragma once

// Whether the window has the keyboard focus and since when, and which pane
// the frames last told of it: the multiplexer hears of the focused pane
// once per change of the active pane, not once per frame.
//
//   focus.changed(true, now);
//   if (focus.note_pane(active)) pane->focus_changed(true);

#include <chrono>
#include <optional>

#include "mux/pane/pane-types.h"

namespace gui::term_window {

struct WindowFocus {
  bool focused() const { return since.has_value(); }
  // A focus change forgets the pane last told of it.
  void changed(bool focused, std::chrono::steady_clock::time_point now) {
    noted_pane.reset();
    if (focused) {
      since = now;
    } else {
      since.reset();
    }
  }
  // True when `pane` is another than the pane last told of the focus; it
  // is the one from then on.
  bool note_pane(mux::PaneId pane) {
    if (noted_pane == pane) return false;
    noted_pane = pane;
    return true;
  }

  std::optional<std::chrono::steady_clock::time_point> since;
  // None after a focus change.
  std::optional<mux::PaneId> noted_pane;
};

}  // namespace gui::term_window
