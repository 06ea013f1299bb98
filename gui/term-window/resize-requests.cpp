// Counting the size requests in flight until the window layer confirms them.

#include "gui/term-window/resize-requests.h"

namespace gui::term_window {

void ResizeRequests::requested(std::chrono::steady_clock::time_point now) {
  ++pending;
  deadline = now + kConfirmLimit;
}

bool ResizeRequests::confirmed() {
  if (pending > 0) --pending;
  if (pending == 0) deadline.reset();
  if (!is_repaint_pending) return false;
  is_repaint_pending = false;
  return true;
}

void ResizeRequests::expire() {
  pending = 0;
  deadline.reset();
  is_repaint_pending = false;
}

}  // namespace gui::term_window
