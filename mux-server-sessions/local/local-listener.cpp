// Set-up of the socket and the accept loop with its peer check and retries.

#include "mux-server-sessions/local/local-listener.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "config/frontend/version-info.h"
#include "executor/schedule/spawn.h"
#include "logging/log.h"
#include "mux-server-sessions/dispatch/reactor.h"
#include "mux-server-sessions/local/own-sockets.h"
#include "mux-server-sessions/local/socket-directory.h"
#include "mux-server-sessions/log-targets.h"
#include "startup-env/directories.h"
#include "startup-env/user-only-files.h"

namespace mux_server_sessions {

// Turns a unix domain's configuration into a listening socket and feeds its connections to
// run_session. with_domain prepares the directory and path in a fixed order, returning the first
// error that makes set-up fail, and the constructor then registers the path as this process's own
// until the listener is destroyed. run blocks one thread in accept, while stop, called from
// another, sets the shared flag stopping_ and wakes it.
errors::Result<pty::FileDescriptor> bind_unix_listener(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  // The terminating NUL must fit too: with Linux's 108-byte sun_path, a path of 107 bytes is
  // accepted and one of 108 is refused.
  if (text.size() >= sizeof address.sun_path) {
    return std::unexpected(errors::system_error(text, ENAMETOOLONG));
  }
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::unexpected(errors::system_error("socket", errno));
  // Owned from here on, so the error returns below also close the descriptor.
  pty::FileDescriptor socket = pty::FileDescriptor::adopt(fd);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return std::unexpected(errors::system_error("bind", errno));
  }
  // A negative backlog asks for the largest the system allows.
  if (::listen(fd, -1) != 0) return std::unexpected(errors::system_error("listen", errno));
  return socket;
}

errors::Result<std::unique_ptr<LocalListener>> LocalListener::with_domain(
    const config::UnixDomain& domain, SessionOptions options) {
  const std::filesystem::path path = config::socket_path(domain);
  logging::trace(kLocalLogTarget, "setting up {}", path.string());
  const std::filesystem::path parent = path.parent_path();
  // A bare name such as "sock" has an empty parent and is refused, as there would be no directory
  // to create or check.
  if (parent.empty()) return errors::failf("sock_path {} has no parent dir", path.string());
  if (auto made = startup_env::create_user_only_dirs(parent); !made) {
    return std::unexpected(std::move(made.error()));
  }
  if (!config::running_under_wsl() && !domain.skip_permissions_check) {
    if (auto checked = startup_env::check_user_only_directory(parent); !checked) {
      return std::unexpected(std::move(checked.error()));
    }
  }
  // bind fails with EADDRINUSE on an existing file, even a socket nobody listens on any more, so
  // removal has to come first.
  if (auto removed = remove_stale_socket(path); !removed) {
    return std::unexpected(std::move(removed.error()));
  }
  auto socket = bind_unix_listener(path);
  if (!socket) {
    return std::unexpected(
        std::move(socket.error()).add_context(fmt::format("Failed to bind to {}", path.string())));
  }
  struct stat status {};
  // Adds the bit to the mode the file already has. A failure of either call is ignored and the
  // listener still starts.
  if (::stat(path.c_str(), &status) == 0) ::chmod(path.c_str(), status.st_mode | S_ISVTX);
  // The sessions' readiness thread and its eventfd are made with the
  // listener, not with its first client, which could meet a full table.
  sessions_reactor();
  return std::unique_ptr<LocalListener>(new LocalListener(std::move(*socket), path, options));
}

LocalListener::LocalListener(pty::FileDescriptor socket, std::filesystem::path path,
                             SessionOptions options)
    : socket_(std::move(socket)), path_(std::move(path)), options_(options) {
  // Reached only after a successful bind, so a failed set-up leaves no entry behind.
  add_own_socket(path_);
}

// Drops only the registration. The socket file stays, and removing it is up to the code that ran
// the loop, as serve does.
LocalListener::~LocalListener() { remove_own_socket(path_); }

bool retry_accept(int err, std::string_view log_target) {
  switch (err) {
    case EINTR:
    case ECONNABORTED:
    case EPROTO:
      return true;
    // The waiting connection stays queued during a shortage, so accept would fail again at once;
    // without the pause the loop would spin.
    case EMFILE:
    case ENFILE:
    case ENOBUFS:
    case ENOMEM:
      logging::warn(log_target, "accept failed: {}; trying again", std::strerror(err));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      return true;
    default:
      return false;
  }
}

// The kernel supplies the peer's credentials, so the client cannot simply claim a uid. When they
// cannot be read, the connection is refused.
bool LocalListener::admit(int connection) const {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
    logging::warn(kLocalLogTarget, "refusing connection: its peer cannot be read: {}",
                  std::strerror(errno));
    return false;
  }
  if (peer.uid != ::geteuid()) {
    logging::warn(kLocalLogTarget, "refusing connection from uid {}", peer.uid);
    return false;
  }
  return true;
}

void LocalListener::run() {
  for (;;) {
    const int connection = ::accept4(socket_.raw(), nullptr, nullptr, SOCK_CLOEXEC);
    // Checked before the result of accept, so the failure caused by stop is not logged as an
    // error. A connection that arrived at the same moment is closed by hand, as nothing owns it
    // yet.
    if (stopping_.load()) {
      if (connection >= 0) ::close(connection);
      return;
    }
    if (connection < 0) {
      // Saved first, because the logging in retry_accept may change errno before it is reported
      // below.
      const int err = errno;
      if (retry_accept(err, kLocalLogTarget)) continue;
      logging::error(kLocalLogTarget, "accept failed: {}", std::strerror(err));
      return;
    }
    // Adopted before the check, so that a refused connection is closed when the loop continues.
    pty::FileDescriptor accepted = pty::FileDescriptor::adopt(connection);
    if (!admit(connection)) continue;
    // Detached, so the loop goes back to accepting without waiting for the session to end.
    executor::spawn(run_session(std::move(accepted), options_)).detach();
  }
}

void LocalListener::stop() {
  // The flag must be set before the shutdown: run wakes with a failed accept and would otherwise
  // take it for a real error.
  stopping_.store(true);
  ::shutdown(socket_.raw(), SHUT_RDWR);
}

}  // namespace mux_server_sessions
