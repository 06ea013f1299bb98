#pragma once

// A repaint put off to a later time (the window sets the time; this carries
// it out once it has come). While it is still ahead, the next-frame deadline
// is lowered to it so that the event loop wakes the window in time.

#include <functional>
#include <optional>

#include "gui/repaint/next-frame.h"

namespace gui::repaint {

struct DeferredRepaintHooks {
  // Whether the window still has its OS window handle.
  bool has_window = false;
  // Asks for a repaint through the window's notification path and
  // recomputes the title.
  std::function<void()> invalidate;
  // Asks the window layer itself to invalidate the OS window.
  std::function<void()> invalidate_native;
  // Recomputes the title alone (the handle is gone).
  std::function<void()> update_title;
};

// True while the deferred repaint is still pending, false when there was
// none or it was carried out now (a time equal to `now` has come).
bool check_deferred_repaint(std::optional<Instant>& deferred, NextFrameDeadline& deadline,
                            Instant now, const DeferredRepaintHooks& hooks);

}  // namespace gui::repaint
