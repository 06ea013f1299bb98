// The libssh connection road: options from the resolved map, the transport,
// the handshake, the banners, host verification and authentication.

#include <fmt/format.h>

#include "logging/log.h"
#include "ssh/backend/connect.h"
#include "ssh/host-key/host-key-check.h"
#include "ssh/libssh/libssh-backend.h"
#include "ssh/log-targets.h"
#include "ssh/session/session-inner.h"
#include "ssh/transport/jump-host.h"

namespace ssh {

namespace {

// libssh may repeat the function name at the start of its text. With function "ssh_connect", the
// text "ssh_connect: ready" is logged as "ready" under the target "libssh::ssh_connect".
void log_libssh(int, const char* function, const char* buffer, void*) {
  std::string_view text = buffer ? buffer : "";
  const std::string prefix = fmt::format("{}: ", function ? function : "");
  if (text.starts_with(prefix)) text.remove_prefix(prefix.size());
  const std::string target = fmt::format("libssh::{}", function ? function : "");
  // The text is passed as an argument, not as the format, so braces in it are printed as they are.
  logging::info(target, "{}", text);
}


}  // namespace

// Works through one blocking sequence and returns at the first failure. transport is filled as
// soon as the connection stands, so the caller may find it set even when a later step fails.
errors::Result<std::unique_ptr<Backend>> connect_libssh(SessionInner& inner,
                                                        const ConnectTarget& target,
                                                        std::optional<Transport>& transport) {
  if (auto sent = inner.send_event(
          Banner{fmt::format("Using libssh to connect to {}@{}:{}", target.user, target.host,
                             target.port)},
          "notifying user of banner");
      !sent) {
    return std::unexpected(std::move(sent.error()));
  }
  // Has to succeed before the first call through libssh().
  if (auto loaded = load_libssh(); !loaded) return std::unexpected(loaded.error());
  ssh_session session = libssh().ssh_new();
  if (!session) return errors::fail("ssh_new failed");
  // Owns the session from here on, so each early return below also disconnects and frees it.
  auto backend = std::make_unique<LibsshBackend>(session);

  if (target.verbose) {
    int verbosity = SSH_LOG_PACKET;
    libssh().ssh_options_set(session, SSH_OPTIONS_LOG_VERBOSITY, &verbosity);
    libssh().ssh_set_log_callback(&log_libssh);
  }
  // The name serves the error text: if libssh has none of its own, the message reads, for example,
  // "ssh_options_set port failed".
  auto set = [&](ssh_options_e option, const void* value,
                 std::string_view name) -> errors::Result<void> {
    if (libssh().ssh_options_set(session, option, value) != SSH_OK) {
      return std::unexpected(libssh_error(session, fmt::format("ssh_options_set {}", name)));
    }
    return {};
  };
  // libssh reads this option through a pointer to unsigned int, so the port is first stored in a
  // variable of that type.
  const unsigned int port = target.port;
  if (auto r = set(SSH_OPTIONS_HOST, target.host.c_str(), "host"); !r) return std::unexpected(r.error());
  if (auto r = set(SSH_OPTIONS_USER, target.user.c_str(), "user"); !r) return std::unexpected(r.error());
  if (auto r = set(SSH_OPTIONS_PORT, &port, "port"); !r) return std::unexpected(r.error());
  // A null file name makes libssh read its default configuration files. The host must be set by
  // now, since their Host sections are matched against it. The options set after this call replace
  // what those files gave.
  if (libssh().ssh_options_parse_config(session, nullptr) != SSH_OK) {
    return std::unexpected(libssh_error(session, "ssh_options_parse_config"));
  }
  const auto& config = inner.config;
  // Returns null for an option that is absent, which keeps it apart from one that is present but
  // empty. The pointer refers into inner.config.
  auto option = [&](const char* name) -> const std::string* {
    auto found = config.find(name);
    return found == config.end() ? nullptr : &found->second;
  };
  // An empty value is skipped, leaving libssh's own choice of agent in place.
  if (const auto* agent = option("identityagent"); agent && !agent->empty()) {
    if (auto r = set(SSH_OPTIONS_IDENTITY_AGENT, agent->c_str(), "identityagent"); !r) return std::unexpected(r.error());
  }
  // This libssh option takes a single path, so only the first file of the list is passed on.
  if (auto files = known_hosts_files(config); !files.empty()) {
    if (auto r = set(SSH_OPTIONS_KNOWNHOSTS, files.front().c_str(), "userknownhostsfile"); !r) return std::unexpected(r.error());
  }
  if (const auto* types = option("pubkeyacceptedtypes")) {
    if (auto r = set(SSH_OPTIONS_PUBLICKEY_ACCEPTED_TYPES, types->c_str(), "pubkeyacceptedtypes"); !r) return std::unexpected(r.error());
  }
  if (const auto* bind = option("bindaddress")) {
    if (auto r = set(SSH_OPTIONS_BINDADDR, bind->c_str(), "bindaddress"); !r) return std::unexpected(r.error());
  }
  if (const auto* algorithms = option("hostkeyalgorithms")) {
    if (auto r = set(SSH_OPTIONS_HOSTKEYS, algorithms->c_str(), "hostkeyalgorithms"); !r) return std::unexpected(r.error());
  }
  if (const auto* ciphers = option("ciphers")) {
    // libssh keeps separate lists for client to server and server to client; the one configured
    // list is applied to both, as with the MACs below.
    if (auto r = set(SSH_OPTIONS_CIPHERS_C_S, ciphers->c_str(), "ciphers"); !r) return std::unexpected(r.error());
    if (auto r = set(SSH_OPTIONS_CIPHERS_S_C, ciphers->c_str(), "ciphers"); !r) return std::unexpected(r.error());
  }
  if (const auto* macs = option("macs")) {
    if (auto r = set(SSH_OPTIONS_HMAC_C_S, macs->c_str(), "macs"); !r) return std::unexpected(r.error());
    if (auto r = set(SSH_OPTIONS_HMAC_S_C, macs->c_str(), "macs"); !r) return std::unexpected(r.error());
  }

  // The connection is made here and handed over as a descriptor, so libssh does not open a socket
  // itself.
  auto connected = open_transport(config, target.host, target.port, target.verbose, inner.tx_event);
  if (!connected) return std::unexpected(std::move(connected.error()));
  transport.emplace(std::move(*connected));
  // libssh closes the descriptor it is given when the session ends, and the
  // transport closes its own: each gets one, so that no close can land on a
  // descriptor another thread has opened under the same number since.
  auto for_library = transport->socket.try_clone();
  if (!for_library) return std::unexpected(std::move(for_library.error()));
  socket_t fd = for_library->raw();
  // Until the release below, for_library still owns the descriptor and closes it if this call
  // fails; afterwards libssh is the one to close it.
  if (auto r = set(SSH_OPTIONS_FD, &fd, "fd"); !r) return std::unexpected(r.error());
  (void)std::move(*for_library).release();

  // Does the version exchange and the key exchange, after which the server's key is available for
  // verification.
  if (libssh().ssh_connect(session) != SSH_OK) {
    return std::unexpected(handshake_failure(
        *transport, libssh_error(session, "ssh_connect")
                        .add_context(fmt::format("Connecting to {}:{}", target.host, target.port))));
  }
  // This string stays owned by the session and is not freed, unlike the issue banner further down.
  const char* banner = libssh().ssh_get_serverbanner(session);
  if (!banner) return std::unexpected(libssh_error(session, "ssh_get_serverbanner"));
  if (auto sent = inner.send_event(Banner{std::string(banner)}, "notifying user of banner"); !sent) {
    return std::unexpected(std::move(sent.error()));
  }
  // Must come before authentication, so that no password or key is offered to a host the user has
  // not accepted.
  if (auto verified = libssh_verify_host(inner, session, target.host, target.port); !verified) {
    return std::unexpected(std::move(verified.error()));
  }
  if (auto authenticated = libssh_authenticate(inner, session, target.user); !authenticated) {
    return std::unexpected(std::move(authenticated.error()));
  }
  // The server may send this text during authentication, so it is read afterwards; null means
  // there was none. libssh allocates it for the caller, hence the copy and the free.
  if (char* issue = libssh().ssh_get_issue_banner(session)) {
    std::string text = issue;
    libssh().ssh_string_free_char(issue);
    if (auto sent = inner.send_event(Banner{std::move(text)}, "notifying user of banner"); !sent) {
      return std::unexpected(std::move(sent.error()));
    }
  }
  if (auto sent = inner.send_event(Authenticated{}, "notifying user that session is authenticated");
      !sent) {
    return std::unexpected(std::move(sent.error()));
  }
  // Only the exact value "yes" turns forwarding on. Without an agent to forward to, this is logged
  // and the connection goes on.
  if (const auto* forward = option("forwardagent"); forward && *forward == "yes") {
    if (inner.identity_agent()) {
      backend->accept_agent_forwarding();
    } else {
      logging::error(kSessionInnerLogTarget,
                     "ForwardAgent is set to yes, but IdentityAgent is not set");
    }
  }
  // Comes last because the handshake and authentication above count on calls that wait for the
  // server. From here on reads and writes return at once.
  backend->set_blocking(false);
  return std::unique_ptr<Backend>(std::move(backend));
}

}  // namespace ssh
