#pragma once

// What the front end needs of the GUI's windows and of the window system,
// as one interface: the program's host (connection-host.h) goes to the
// window-system connection and the terminal windows; tests give a fake
// that records what it was asked.

#include <string>

#include "errors/error.h"
#include "executor/task/task.h"
#include "mux/pane/pane-types.h"
#include "window/common/native-window.h"

namespace gui::frontend {

class WindowHost {
 public:
  virtual ~WindowHost() = default;

  // Makes the GUI window for `mux_window`; once it exists it is registered
  // with GuiFrontEnd::record_known_window.
  virtual executor::Task<errors::Result<void>> new_window(mux::WindowId mux_window) = 0;
  // Points an existing GUI window at another multiplexer window.
  virtual void show_mux_window(const window::NativeWindow& window, mux::WindowId mux_window) = 0;
  virtual void close_window(const window::NativeWindow& window) = 0;
  virtual void set_clipboard(const window::NativeWindow& window, window::Clipboard which,
                             std::string text) = 0;
  // Makes the window-system event loop return.
  virtual void terminate_message_loop() = 0;
  // A desktop notification that stays until dismissed.
  virtual void show_persistent_notification(const std::string& title, const std::string& message) = 0;
};

}  // namespace gui::frontend
