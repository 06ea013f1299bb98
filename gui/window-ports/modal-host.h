#pragma once

// The window under a modal (the command palette, the character selector,
// the pane selector), as the modal sees it: the modal can close itself.
// Posted work only (post-to-window.h): a modal never closes itself while
// the window is still handing it a key.

#include "gui/window-ports/repaint-handle.h"

namespace gui::window_ports {

class ModalHost : public virtual RepaintHandle {
 public:
  virtual ~ModalHost() = default;
  virtual void cancel_modal() = 0;
};

}  // namespace gui::window_ports
