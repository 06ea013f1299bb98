// Connecting to a unix socket or starting a proxy command.

#include "mux-client/client/unix-connect.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "logging/debug-quote.h"
#include "logging/log.h"
#include "mux-client/client/child-process.h"
#include "mux-client/log-targets.h"

namespace mux_client {

namespace {

using std::chrono::milliseconds;

// `err` is set to the errno of a failed connect(2), else to 0.
errors::Result<pty::FileDescriptor> connect_socket_once(const std::filesystem::path& path,
                                                        int& err) {
  err = 0;
  const std::string where = fmt::format("connecting to {}", path.string());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::unexpected(errors::system_error("socket", errno).add_context(where));
  auto socket = pty::FileDescriptor::adopt(fd);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  if (text.size() >= sizeof address.sun_path || text.find('\0') != std::string::npos) {
    return std::unexpected(errors::Error("path must be shorter than SUN_LEN").add_context(where));
  }
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  int rc;
  do {
    rc = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  } while (rc < 0 && errno == EINTR);
  if (rc < 0) {
    err = errno;
    return std::unexpected(errors::system_error("connect", err).add_context(where));
  }
  return socket;
}

// The proxy's child is reaped by a thread of its own, so that reconnections
// leave no zombies behind.
void reap_in_background(pid_t pid, std::string command) {
  std::thread([pid, command = std::move(command)] {
    auto status = wait_child(pid);
    if (status) {
      logging::debug(kClientLogTarget, "proxy command {} exited: {}", command,
                     status->to_string());
    }
  }).detach();
}

errors::Result<std::optional<pty::FileDescriptor>> proxy_attempt(
    const std::vector<std::string>& argv, std::optional<errors::Error>& attempt_error) {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    return std::unexpected(errors::system_error("socketpair", errno));
  }
  auto ours = pty::FileDescriptor::adopt(pair[0]);
  auto theirs = pty::FileDescriptor::adopt(pair[1]);
  const std::string debug = command_debug(argv);
  auto child = start_child(argv, theirs.raw(), theirs.raw());
  if (!child) {
    return std::unexpected(
        std::move(child.error()).add_context(fmt::format("spawning proxy command {}", debug)));
  }
  attempt_error.reset();
  bool exited = false;
  for (int check = 0; check < 5; ++check) {
    std::this_thread::sleep_for(milliseconds(10));
    auto status = try_wait_child(child->pid);
    if (!status) {
      attempt_error = std::move(status.error()).add_context(
          fmt::format("spawning proxy command {}", debug));
    } else if (*status) {
      attempt_error =
          errors::Error(fmt::format("{} exited already with status {}", debug,
                                    (*status)->debug_string()));
      exited = true;
      break;
    } else {
      attempt_error.reset();
    }
  }
  if (!exited) reap_in_background(child->pid, debug);
  if (attempt_error) return std::optional<pty::FileDescriptor>();
  return std::optional<pty::FileDescriptor>(std::move(ours));
}

}  // namespace

std::string target_debug(const config::UnixTarget& target) {
  if (const auto* socket = std::get_if<config::UnixTarget::Socket>(&target.target)) {
    return fmt::format("Socket({})", logging::quoted_for_debug(socket->path.string()));
  }
  const auto& proxy = std::get<config::UnixTarget::Proxy>(target.target);
  std::string out = "Proxy([";
  for (std::size_t i = 0; i < proxy.argv.size(); ++i) {
    if (i > 0) out += ", ";
    out += logging::quoted_for_debug(proxy.argv[i]);
  }
  return out + "])";
}

errors::Result<void> check_peer_uid(int fd, const std::string& path) {
  ucred peer{};
  socklen_t length = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) {
    return std::unexpected(errors::system_error("SO_PEERCRED", errno));
  }
  if (peer.uid != ::geteuid()) return errors::failf("socket {} belongs to uid {}", path, peer.uid);
  return {};
}

errors::Result<pty::FileDescriptor> connect_unix_target(const config::UnixTarget& target,
                                                        std::optional<int> max_attempts,
                                                        bool stop_without_server, bool* no_server) {
  if (no_server != nullptr) *no_server = false;
  const int attempts = max_attempts.value_or(kDefaultConnectAttempts);
  std::optional<errors::Error> last;
  for (int k = 0; k < attempts; ++k) {
    if (k > 0) std::this_thread::sleep_for(milliseconds(50 * k));
    if (const auto* socket = std::get_if<config::UnixTarget::Socket>(&target.target)) {
      int err = 0;
      auto connected = connect_socket_once(socket->path, err);
      if (connected) return connected;
      last = std::move(connected.error());
      if (err == ENOENT || err == ECONNREFUSED) {
        if (no_server != nullptr) *no_server = true;
        if (stop_without_server) break;
      }
      continue;
    }
    const auto& proxy = std::get<config::UnixTarget::Proxy>(target.target);
    auto connected = proxy_attempt(proxy.argv, last);
    if (!connected) return std::unexpected(std::move(connected.error()));
    if (*connected) return std::move(**connected);
  }
  if (!last) return errors::fail("no connection attempt was made");
  return std::unexpected(std::move(*last));
}

errors::Result<pty::FileDescriptor> await_started_server(const std::filesystem::path& path,
                                                         pid_t server,
                                                         std::chrono::milliseconds after_exit,
                                                         std::chrono::milliseconds while_running,
                                                         bool& reaped) {
  reaped = false;
  const auto started = std::chrono::steady_clock::now();
  std::optional<std::chrono::steady_clock::time_point> exited_at;
  for (;;) {
    int err = 0;
    auto connected = connect_socket_once(path, err);
    if (connected) return connected;
    const auto now = std::chrono::steady_clock::now();
    if (!exited_at) {
      auto status = try_wait_child(server);
      if (!status) return std::unexpected(std::move(status.error()));
      if (*status) {
        reaped = true;
        if (!(*status)->success()) {
          return errors::failf("the server it started ended: {}", (*status)->to_string());
        }
        exited_at = now;
        continue;
      }
      if (now - started >= while_running) return std::unexpected(std::move(connected.error()));
    } else if (now - *exited_at >= after_exit) {
      return std::unexpected(std::move(connected.error()));
    }
    std::this_thread::sleep_for(milliseconds(2));
  }
}

}  // namespace mux_client
