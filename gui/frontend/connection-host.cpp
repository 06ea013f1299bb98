// The window-system side of the front end.

#include "gui/frontend/connection-host.h"

#include <mutex>

#include "desktop-notify/show-notification.h"
#include "errors/panic.h"
#include "gui/frontend/gui-front-end.h"
#include "gui/frontend/log-targets.h"
#include "logging/log.h"
#include "window/common/connection.h"

namespace gui::frontend {
namespace {

// Guards `installed_maker`, which is read and replaced only under this lock.
std::mutex maker_mutex;
TermWindowMaker installed_maker;

// Returns a copy, so the lock is released before any callback runs. A callback may then install
// another maker without deadlock, and no lock is held while a coroutine is suspended.
TermWindowMaker current_maker() {
  std::lock_guard lock(maker_mutex);
  return installed_maker;
}

}  // namespace

void install_term_window_maker(TermWindowMaker maker) {
  std::lock_guard lock(maker_mutex);
  installed_maker = std::move(maker);
}

executor::Task<errors::Result<void>> ConnectionHost::new_window(mux::WindowId mux_window) {
  // The copy lives in the coroutine's frame, so replacing the maker during the wait does not
  // affect a window already being made.
  const TermWindowMaker maker = current_maker();
  if (!maker.make) {
    co_return errors::failf("no terminal window maker is installed: cannot show mux window {}",
                            mux_window);
  }
  auto made = co_await maker.make(mux_window);
  if (!made) co_return std::unexpected(made.error());
  // Recorded only once the window exists; a failed make leaves the front end's records untouched.
  front_end()->record_known_window(*made, mux_window);
  co_return errors::Result<void>{};
}

void ConnectionHost::show_mux_window(const window::NativeWindow& window, mux::WindowId mux_window) {
  const TermWindowMaker maker = current_maker();
  // Without a callback this does nothing, whereas new_window() reports an error.
  if (maker.show_mux_window) maker.show_mux_window(window, mux_window);
}

void ConnectionHost::close_window(const window::NativeWindow& window) { window.close(); }

void ConnectionHost::set_clipboard(const window::NativeWindow& window, window::Clipboard which,
                                   std::string text) {
  window.set_clipboard(which, std::move(text));
}

void ConnectionHost::terminate_message_loop() {
  auto connection = window::Connection::get();
  // Ending the loop needs a live connection; asking without one is treated as a programming error,
  // not a failure to report.
  if (!connection) errors::panic("no connection to terminate");
  connection->terminate_message_loop();
}

void ConnectionHost::show_persistent_notification(const std::string& title,
                                                  const std::string& message) {
  desktop_notify::show_persistent_notification(title, message);
}

}  // namespace gui::frontend
