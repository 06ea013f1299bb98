#pragma once

// Whether each painted pane reads a password (its cursor then shows a lock),
// as the window last asked. Asking a local pane is a question to its pty, a
// system call of several microseconds, and output makes its answer stale:
// a frame takes the answer held here, and once the frame is presented the
// panes it painted are asked again; a changed answer wants a frame more.
//
//   bool password = watch.for_frame(pane_id, [pane] { return pane->password_input(); });
//   ... paint, present ...
//   if (watch.refresh()) invalidate();

#include <functional>
#include <vector>

#include "mux/pane/pane-types.h"

namespace gui::term_window {

class PasswordInputWatch {
 public:
  using Ask = std::function<bool()>;

  // The answer for this frame: the one held for `pane`, or `ask`'s when
  // none is. The pane is asked again by the next `refresh`.
  bool for_frame(mux::PaneId pane, Ask ask);
  // Asks the panes of the frame again; true when an answer changed. Panes
  // not painted since the last refresh are forgotten.
  bool refresh();

 private:
  struct Watched {
    mux::PaneId pane;
    Ask ask;  // the last frame's
    bool answer;
    bool painted;  // since the last refresh
  };
  // A window paints a few panes: a row is found faster than a map, and a
  // frame allocates nothing once its panes are known.
  std::vector<Watched> panes_;
};

}  // namespace gui::term_window
