// Carrying out a deferred repaint.

#include "gui/repaint/deferred-repaint.h"

namespace gui::repaint {

bool check_deferred_repaint(std::optional<Instant>& deferred, NextFrameDeadline& deadline,
                            Instant now, const DeferredRepaintHooks& hooks) {
  if (!deferred) return false;
  if (now < *deferred) {
    // An earlier deadline set by something else stays as it is.
    deadline.lower_to(*deferred);
    return true;
  }
  // Cleared before the hooks run, so that a new time set from within a hook is not wiped out
  // afterwards.
  deferred.reset();
  if (hooks.has_window) {
    if (hooks.invalidate) hooks.invalidate();
    if (hooks.invalidate_native) hooks.invalidate_native();
  } else if (hooks.update_title) {
    hooks.update_title();
  }
  return false;
}

}  // namespace gui::repaint
