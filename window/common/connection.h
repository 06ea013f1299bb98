#pragma once

// The GUI thread's single connection to the display server, and the window
// records of its table. Start-up picks the back end once (Wayland when the
// configuration allows it and a compositor answers, else X11) and stores the
// connection in a slot of the GUI thread; every window-system question of
// the GUI goes through it to the chosen back end.
//
//   auto connection = window::Connection::create_new();   // GUI thread
//   window::Connection::set_for_this_thread(*connection);
//   window::install_spawn_schedulers();
//   ... (*connection)->run_message_loop();
//   window::Connection::release_current();
//
// The X11 record checks that its window still has the handle's id and holds
// its mutex around an operation; the Wayland record borrows its state
// exclusively.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "errors/error.h"
#include "window/common/geometry.h"
#include "window/common/raw-handles.h"
#include "window/common/window-event.h"
#include "window/common/window-ops.h"

namespace window::portal {
class AppearanceWatcher;
}

namespace window {

class WindowRecord {
 public:
  virtual ~WindowRecord() = default;
  // Runs `body` on the window's state, guarded as the back end requires.
  // Fails with "window {} has been destroyed" when the record's window is
  // gone although the record is still reachable.
  virtual errors::Result<void> with_ops(
      const std::function<errors::Result<void>(WindowOps&)>& body) = 0;
};

class Connection {
 public:
  enum class Kind { X11, Wayland };

  Connection();
  virtual ~Connection();
  virtual Kind kind() const = 0;
  // A new reference to the record of window `id`, none when it is not in the table.
  virtual std::shared_ptr<WindowRecord> window_by_id(std::uint64_t id) = 0;

  // Runs the back end's event loop until terminate_message_loop is called
  // or the loop fails.
  virtual errors::Result<void> run_message_loop() = 0;
  // The loop ends at its next turn.
  virtual void terminate_message_loop() = 0;
  virtual Appearance get_appearance() = 0;
  virtual std::string window_manager_name() = 0;
  virtual errors::Result<Screens> screens() = 0;
  virtual void beep() = 0;
  virtual double default_dpi() const = 0;
  // The handles a GPU surface is made from; GUI thread.
  virtual RawDisplayHandle raw_display_handle() = 0;
  // Fails with "window handle invalid!?" when the window is not in the table.
  virtual errors::Result<RawWindowHandle> raw_window_handle(std::uint64_t id) = 0;
  // Has EGL's display of this connection initialised ahead of the first
  // window where the back end can (window::egl::initialize_display_ahead);
  // `software` is the front end's wish. GUI thread.
  virtual void initialize_gl_display_ahead(bool software) { (void)software; }
  // Logs the change and tells every window whose appearance differs.
  void appearance_changed(Appearance appearance);

  // Opens the back end: Wayland when `enable_wayland` is set and the attempt
  // succeeds (a failure is logged at debug level and dropped), else X11,
  // whose error is the result. GUI thread, once.
  static errors::Result<std::shared_ptr<Connection>> create_new();

  // A new reference to the calling thread's connection: only the GUI thread
  // has one, once start-up has stored it.
  static std::shared_ptr<Connection> get();
  // GUI start-up, on the GUI thread; nullptr empties the slot again.
  static void set_for_this_thread(std::shared_ptr<Connection> connection);
  // Empties the slot; the last reference closes the display connection.
  static void release_current() { set_for_this_thread(nullptr); }
  // The stored connection's default DPI, 96 when none is stored.
  static double current_default_dpi();

  // Ends the settings portal's watch and joins its thread, once the message
  // loop has ended: however the program leaves, no thread of the bus
  // library outlives the loop into the process's teardown.
  void stop_appearance_watcher();

 protected:
  virtual void notify_appearance_changed(Appearance appearance) = 0;
  // Called when the message loop starts: the settings portal's changes
  // reach the windows from then on.
  void start_appearance_watcher();

 private:
  std::unique_ptr<portal::AppearanceWatcher> appearance_watcher_;
};

}  // namespace window
