#pragma once

// The program's WindowHost: windows and the event loop of the GUI thread's
// window-system connection, and terminal windows made by the maker that
// the terminal window installs (install_term_window_maker). A made window
// is registered with the front end as a known window.

#include <functional>

#include "gui/frontend/window-host.h"

namespace gui::frontend {

struct TermWindowMaker {
  // Makes and shows the terminal window of a multiplexer window.
  std::function<executor::Task<errors::Result<window::NativeWindow>>(mux::WindowId)> make;
  // Tells a terminal window to show another multiplexer window.
  std::function<void(const window::NativeWindow&, mux::WindowId)> show_mux_window;
};

// Process-wide; set once at start-up, before the first window is made.
void install_term_window_maker(TermWindowMaker maker);

class ConnectionHost final : public WindowHost {
 public:
  executor::Task<errors::Result<void>> new_window(mux::WindowId mux_window) override;
  void show_mux_window(const window::NativeWindow& window, mux::WindowId mux_window) override;
  void close_window(const window::NativeWindow& window) override;
  void set_clipboard(const window::NativeWindow& window, window::Clipboard which,
                     std::string text) override;
  void terminate_message_loop() override;
  void show_persistent_notification(const std::string& title, const std::string& message) override;
};

}  // namespace gui::frontend
