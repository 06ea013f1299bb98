// The GUI socket's path, its listener thread and the thread's clean-up.

#include "mux-server-sessions/gui-socket/gui-socket-listener.h"

#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "logging/log.h"
#include "mux-server-sessions/gui-socket/gui-sock-symlink.h"
#include "mux-server-sessions/local/socket-directory.h"
#include "mux-server-sessions/log-targets.h"
#include "startup-env/directories.h"
#include "startup-env/environment.h"

namespace mux_server_sessions {

namespace {

// Runs the GUI's socket on a thread of its own, in one of two ways. GuiSocketListener keeps the
// thread joinable and can end it, while spawn_gui_socket_listener detaches it and leaves the
// clean-up to an exit handler. Both bind on the caller's thread through listen_at, so a bind
// failure is returned before a thread exists, and both then run this function. The link is
// published only once the socket is listening, and a failure to publish is logged without ending
// the service.
void serve(const std::shared_ptr<LocalListener>& listener, const GuiSocketOptions& options) {
  std::optional<PublishedSymlink> link;
  if (options.should_publish) {
    auto published = publish_gui_sock_symlink(listener->socket_path(), options.window_class,
                                              options.runtime_dir);
    if (published) {
      link.emplace(std::move(*published));
    } else {
      logging::warn(kGuiLogTarget, "{}", published.error().to_string());
    }
  }
  listener->run();
  (void)remove_stale_socket(listener->socket_path());
  link.reset();
}

// The listener becomes shared because the serving thread and a GuiSocketListener may both hold it.
errors::Result<std::shared_ptr<LocalListener>> listen_at(const std::filesystem::path& socket_path,
                                                         const SessionOptions& session) {
  config::UnixDomain domain;
  domain.socket_path = socket_path;
  auto listener = LocalListener::with_domain(domain, session);
  if (!listener) return std::unexpected(std::move(listener.error()));
  return std::shared_ptr<LocalListener>(std::move(*listener));
}

// What the detached listener of spawn_gui_socket_listener would remove at
// its end, which never comes: the process ends with the thread still
// accepting. A normal end (return from main, exit) removes them instead.
struct LeftAtExit {
  std::filesystem::path socket;
  // Empty when no link was asked for; then only the socket is removed.
  std::optional<std::filesystem::path> link;
};

// Returns a reference to the pointer itself, so that remove_at_exit can fill it in and the handler
// can read it.
LeftAtExit*& left_at_exit() {
  static LeftAtExit* left = nullptr;  // never freed: read by the exit handler
  return left;
}

void remove_left_at_exit() {
  const LeftAtExit* left = left_at_exit();
  if (left == nullptr) return;
  (void)remove_stale_socket(left->socket);
  // Its end removes the link only while it points at this GUI's socket.
  if (left->link) PublishedSymlink released(left->socket, *left->link);
}

// Only the first call records its paths and registers the handler; later calls change nothing. A
// process ended by a signal or _exit runs no such handler, and its files stay behind.
void remove_at_exit(const std::filesystem::path& socket, std::optional<std::filesystem::path> link) {
  LeftAtExit*& left = left_at_exit();
  if (left != nullptr) return;
  left = new LeftAtExit{socket, std::move(link)};
  std::atexit(remove_left_at_exit);
}

}  // namespace

std::filesystem::path gui_socket_path(const std::filesystem::path& runtime_dir) {
  // The process id keeps several GUIs apart in one directory. A file left by an earlier process
  // with the same id is removed when the listener is set up.
  return runtime_dir / fmt::format("gui-sock-{}", ::getpid());
}

std::filesystem::path prepare_gui_socket_path(const std::filesystem::path& runtime_dir) {
  std::filesystem::path path = gui_socket_path(runtime_dir);
  startup_env::env_set("TONDREL_TTY_UNIX_SOCKET", path.string());
  return path;
}

errors::Result<std::unique_ptr<GuiSocketListener>> GuiSocketListener::start(
    const std::filesystem::path& socket_path, GuiSocketOptions options) {
  auto listener = listen_at(socket_path, options.session);
  if (!listener) return std::unexpected(std::move(listener.error()));
  // The constructor is private, so make_unique could not call it.
  std::unique_ptr<GuiSocketListener> owner(new GuiSocketListener(*listener));
  // The thread holds its own reference to the listener. The options are moved only here, after
  // listen_at has read the session part.
  owner->thread_ = std::thread([l = *listener, options = std::move(options)] { serve(l, options); });
  return owner;
}

GuiSocketListener::~GuiSocketListener() { stop(); }

void GuiSocketListener::stop() {
  // After the first join the thread is no longer joinable, so a second call, or the destructor
  // after an explicit stop, does nothing.
  if (!thread_.joinable()) return;
  // Must come before the join, which would otherwise wait on a thread still blocked in accept.
  listener_->stop();
  thread_.join();
}

errors::Result<void> spawn_gui_socket_listener(const std::filesystem::path& socket_path,
                                               bool should_publish,
                                               const std::string& window_class) {
  auto listener = listen_at(socket_path, {});
  if (!listener) return std::unexpected(std::move(listener.error()));
  GuiSocketOptions options{should_publish, window_class, startup_env::runtime_dir(), {}};
  std::optional<std::filesystem::path> link;
  if (should_publish) link = gui_sock_symlink_path(window_class, options.runtime_dir);
  // Recorded before the thread starts, so an early exit already finds the paths. The link's path
  // is noted even though publishing may still fail, as removal checks where the link points.
  remove_at_exit(socket_path, std::move(link));
  std::thread([l = std::move(*listener), options = std::move(options)] { serve(l, options); })
      .detach();
  return {};
}

}  // namespace mux_server_sessions
