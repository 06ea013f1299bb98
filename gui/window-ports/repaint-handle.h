#pragma once

// Asks a window for a new frame: what a feature that changed something the
// window draws calls, on the GUI thread.

namespace gui::window_ports {

class RepaintHandle {
 public:
  virtual ~RepaintHandle() = default;
  virtual void invalidate() const = 0;
};

}  // namespace gui::window_ports
