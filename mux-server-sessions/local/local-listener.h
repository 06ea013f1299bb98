#pragma once

// Publishes the multiplexer on the unix socket of one unix domain. Setting
// up makes the socket's directory (0700), checks it (see
// startup-env/user-only-files.h), removes a stale socket, binds, listens and sets the
// sticky bit on the socket file. `run` is a blocking accept loop for a
// thread of its own: each connection from the effective user becomes a
// session on the main thread; a connection from anyone else is closed
// unanswered.
//
//   auto listener = LocalListener::with_domain(domain);
//   std::thread([l = std::move(*listener)] { l->run(); }).detach();

#include <atomic>
#include <filesystem>
#include <memory>
#include <string_view>

#include "config/domains/unix-domain.h"
#include "errors/error.h"
#include "mux-server-sessions/dispatch/process-async.h"
#include "pty/descriptors/file-descriptor.h"

namespace mux_server_sessions {

// A close-on-exec unix stream socket bound to `path`, listening with the
// largest backlog.
errors::Result<pty::FileDescriptor> bind_unix_listener(const std::filesystem::path& path);

// The rule for a failed accept(2), shared by every listener: a connection
// that went away (ECONNABORTED, EPROTO) or a signal is tried again at once;
// a shortage of descriptors, buffers or memory is logged under `log_target`
// and tried again after 100 ms; anything else ends the listener (false).
bool retry_accept(int err, std::string_view log_target);

class LocalListener {
 public:
  static errors::Result<std::unique_ptr<LocalListener>> with_domain(
      const config::UnixDomain& domain, SessionOptions options = {});
  ~LocalListener();
  LocalListener(const LocalListener&) = delete;
  LocalListener& operator=(const LocalListener&) = delete;

  // Accepts until accepting fails for good or `stop` is called.
  void run();
  // Any thread: makes `run` return without an error record.
  void stop();

  const std::filesystem::path& socket_path() const { return path_; }

 private:
  LocalListener(pty::FileDescriptor socket, std::filesystem::path path, SessionOptions options);
  // Whether the connection came from the effective user.
  bool admit(int connection) const;

  pty::FileDescriptor socket_;
  std::filesystem::path path_;
  SessionOptions options_;
  std::atomic<bool> stopping_{false};
};

}  // namespace mux_server_sessions
