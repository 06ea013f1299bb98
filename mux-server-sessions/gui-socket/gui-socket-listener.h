#pragma once

// The GUI's own socket: "gui-sock-<pid>" in the runtime directory, named in
// TONDREL_TTY_UNIX_SOCKET for every program started in a pane, served by a
// listener thread that first publishes the per-display link (when asked),
// then accepts until its loop ends, and then removes the socket and
// releases the link.
//
// The GUI's start-up task calls, on the main thread:
//   const auto path = prepare_gui_socket_path(startup_env::runtime_dir());
//   if (auto started = spawn_gui_socket_listener(path, should_publish, window_class); !started)
//     logging::warn("tondrel_tty_gui", "{}", started.error().to_string());

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "errors/error.h"
#include "mux-server-sessions/dispatch/process-async.h"
#include "mux-server-sessions/local/local-listener.h"

namespace mux_server_sessions {

// "gui-sock-" and this process's id, in `runtime_dir`.
std::filesystem::path gui_socket_path(const std::filesystem::path& runtime_dir);
// The same, also set as TONDREL_TTY_UNIX_SOCKET.
std::filesystem::path prepare_gui_socket_path(const std::filesystem::path& runtime_dir);

struct GuiSocketOptions {
  bool should_publish = false;
  std::string window_class;
  // Where the per-display link goes.
  std::filesystem::path runtime_dir;
  SessionOptions session{};
};

// The listener thread with a way to end it, for owners that stop it (tests);
// the GUI lets its thread run until the process ends.
class GuiSocketListener {
 public:
  static errors::Result<std::unique_ptr<GuiSocketListener>> start(
      const std::filesystem::path& socket_path, GuiSocketOptions options);
  ~GuiSocketListener();
  GuiSocketListener(const GuiSocketListener&) = delete;
  GuiSocketListener& operator=(const GuiSocketListener&) = delete;

  // Ends the accept loop and waits for the thread's clean-up.
  void stop();

 private:
  explicit GuiSocketListener(std::shared_ptr<LocalListener> listener)
      : listener_(std::move(listener)) {}
  std::shared_ptr<LocalListener> listener_;
  std::thread thread_;
};

// Binds the socket and starts the listener thread, detached.
errors::Result<void> spawn_gui_socket_listener(const std::filesystem::path& socket_path,
                                               bool should_publish,
                                               const std::string& window_class);

}  // namespace mux_server_sessions
