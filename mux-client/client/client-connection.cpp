// The connect step: the unix transport here, TLS in tls-connect.cpp, SSH in
// ssh-connect.cpp.

#include "mux-client/client/client-connection.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>
#include <thread>

#include "logging/log.h"
#include "mux-client/client/child-process.h"
#include "mux-client/client/ssh-connect.h"
#include "mux-client/client/tls-connect.h"
#include "mux-client/client/unix-connect.h"
#include "mux-client/log-targets.h"

namespace mux_client {

// Answers questions about a domain's configuration and makes its connection: unix domains here,
// TLS and SSH domains by handing over to their own connect functions. A unix connect tries the
// target first and, where permitted, starts a server and tries again. It then checks who owns the
// socket, sets the timeouts and stores the stream. Storing comes last, so a unix connect that
// fails at an earlier step leaves the record's stream as it was. A started server outlives the
// connect, and a detached thread reaps it unless the wait for its socket already did.
const std::string& config_name(const ClientDomainConfig& config) {
  return std::visit([](const auto& domain) -> const std::string& { return domain.name; }, config);
}
std::optional<std::uint64_t> config_local_echo_threshold_ms(const ClientDomainConfig& config) {
  return std::visit([](const auto& domain) { return domain.local_echo_threshold_ms; }, config);
}
bool config_overlay_lag_indicator(const ClientDomainConfig& config) {
  return std::visit([](const auto& domain) { return domain.overlay_lag_indicator; }, config);
}
bool config_serves_from_this_machine(const ClientDomainConfig& config) {
  const auto* unix_domain = std::get_if<config::UnixDomain>(&config);
  return unix_domain != nullptr && !unix_domain->proxy_command;
}

namespace {

// A server started with --daemonize exits once it listens; a serve command
// of the user's own may return earlier, or keep running as the server.
constexpr std::chrono::milliseconds kSocketAfterServerExit{2500};
constexpr std::chrono::milliseconds kSocketWhileServerRuns{10000};

// The server's waiter: started servers are never stopped by the client.
void wait_in_background(pid_t pid) {
  // Captures the pid by value, so the thread can outlive the connect that started the child.
  // Without a wait the exited child would stay behind as a zombie.
  std::thread([pid] {
    auto status = wait_child(pid);
    if (!status) logging::error(kClientLogTarget, "spawn: {}", status.error().to_string());
  }).detach();
}

errors::Result<void> connect_unix(ClientConnection& connection, const config::UnixDomain& domain,
                                  bool initial, const mux::ConnectionUI& ui, bool no_auto_start) {
  const config::UnixTarget target = config::target(domain);
  const std::string debug = target_debug(target);
  ui.output_str(fmt::format("Connect to {}\n", debug));
  logging::trace(kClientLogTarget, "connect to {}", debug);

  // All three must agree before a server is started. A reconnection passes `initial` as false and
  // so never starts one, whatever the domain's settings.
  const bool may_start = initial && !no_auto_start && !domain.no_serve_automatically;
  auto socket = connect_unix_target(target, no_auto_start ? std::optional<int>(1) : std::nullopt,
                                    may_start);
  if (!socket) {
    if (!may_start) {
      return errors::failf("failed to connect to {}: {}", debug, socket.error().to_string());
    }
    // The usual way to the first connection of the day: no server yet.
    const std::string error_text = socket.error().to_string();
    logging::debug(kClientLogTarget, "While connecting to {}: {}.  Will try spawning the server.",
                   debug, error_text);
    ui.output_str(fmt::format("Error: {}.  Will try spawning server.\n", error_text));
    auto argv = config::serve_command(domain);
    // A serve command that cannot be built replaces the socket's error as the result; the socket's
    // error was already shown above.
    if (!argv) return std::unexpected(std::move(argv.error()));
    const std::string command = command_debug(*argv);
    logging::debug(kClientLogTarget, "\tRunning: {}", command);
    ui.output_str(fmt::format("\tRunning: {}\n", command));
    auto child = start_child(*argv, -1, -1);
    if (!child) {
      return std::unexpected(
          std::move(child.error()).add_context(fmt::format("while spawning {}", command)));
    }
    // With a socket path the wait can watch the path and the child together, and `reaped` reports
    // whether the child was waited for on the way. Other targets get one plain second attempt.
    if (const auto* path = std::get_if<config::UnixTarget::Socket>(&target.target)) {
      bool reaped = false;
      socket = await_started_server(path->path, child->pid, kSocketAfterServerExit,
                                    kSocketWhileServerRuns, reaped);
      // A pid that has been waited for may be reused by the system, so a second wait is started
      // only for a child not yet reaped.
      if (!reaped) wait_in_background(child->pid);
    } else {
      wait_in_background(child->pid);
      socket = connect_unix_target(target, std::nullopt);
    }
    if (!socket) {
      return std::unexpected(std::move(socket.error())
                                 .add_context(fmt::format(
                                     "(after spawning server) failed to connect to {}", debug)));
    }
  }
  // Runs before the stream exists, so nothing is sent to a socket that fails the owner check.
  // Targets without a socket path skip it.
  if (const auto* path = std::get_if<config::UnixTarget::Socket>(&target.target)) {
    auto owner = check_peer_uid(socket->raw(), path->path.string());
    if (!owner) return owner;
  }
  ui.output_str("Connected!\n");
  // Both timeouts need the raw descriptor, so they are set before `socket` is moved into the
  // stream.
  if (auto set = set_socket_timeout(socket->raw(), SO_RCVTIMEO, domain.read_timeout); !set) return set;
  if (auto set = set_socket_timeout(socket->raw(), SO_SNDTIMEO, domain.write_timeout); !set) return set;
  connection.stream = std::make_unique<UnixStream>(std::move(*socket));
  return {};
}

}  // namespace

errors::Result<void> ClientConnection::connect(bool initial, const mux::ConnectionUI& ui,
                                               bool no_auto_start) {
  // The connect functions get the record to change and the domain to read. Reading from a copy
  // keeps the domain steady whatever they write to the record.
  const ClientDomainConfig copy = config;
  if (const auto* unix = std::get_if<config::UnixDomain>(&copy)) {
    return connect_unix(*this, *unix, initial, ui, no_auto_start);
  }
  if (const auto* tls = std::get_if<config::TlsDomainClient>(&copy)) {
    // TLS takes the flag in the opposite sense, true for a reconnection. `no_auto_start` is used
    // for unix domains only.
    return connect_tls_with_bootstrap(*this, *tls, ui, !initial);
  }
  return connect_ssh(*this, std::get<config::SshDomain>(copy), initial, ui);
}

}  // namespace mux_client
