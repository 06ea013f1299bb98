// The libssh2 connection road: transport, handshake, banner, host key
// verification, authentication.

#include <mutex>

#include <fmt/format.h>

#include "logging/log.h"
#include "ssh/backend/connect.h"
#include "ssh/libssh2/libssh2-backend.h"
#include "ssh/log-targets.h"
#include "ssh/session/session-inner.h"
#include "ssh/transport/jump-host.h"

namespace ssh {

// Sets up one connection and returns a backend already switched to non-blocking mode. The socket
// goes into the caller's `transport`, and the backend only keeps its descriptor, so `transport`
// must outlive the backend. Each failed step returns at once.
errors::Result<std::unique_ptr<Backend>> connect_libssh2(SessionInner& inner,
                                                         const ConnectTarget& target,
                                                         std::optional<Transport>& transport) {
  if (auto sent = inner.send_event(Banner{fmt::format("Using ssh2 to connect to {}@{}:{}",
                                                      target.user, target.host, target.port)},
                                   "notifying user of banner");
      !sent) {
    return std::unexpected(std::move(sent.error()));
  }
  // Has to come before the first use of `libssh2()`, which aborts the process when the library
  // cannot be loaded.
  if (auto loaded = load_libssh2(); !loaded) return std::unexpected(loaded.error());
  auto connected =
      open_transport(inner.config, target.host, target.port, target.verbose, inner.tx_event);
  if (!connected) return std::unexpected(std::move(connected.error()));
  transport.emplace(std::move(*connected));

  static std::once_flag initialised;
  // `libssh2_init` sets up state for the whole process, so connections starting on several threads
  // must run it just once.
  std::call_once(initialised, [] { libssh2().libssh2_init(0); });
  LIBSSH2_SESSION* session = libssh2().libssh2_session_init_ex(nullptr, nullptr, nullptr, nullptr);
  if (!session) return errors::fail("libssh2_session_init_ex failed");
  // From here the backend owns the session: every early return below disconnects and frees it,
  // while the socket in `transport` is still there.
  auto backend = std::make_unique<Libssh2Backend>(session, transport->socket.raw());
  if (target.verbose) libssh2().libssh2_trace(session, 0x3fe);
  // Preferences must be set before the handshake, which is when the methods are negotiated. Each
  // direction has its own setting, and both get the same list.
  if (auto ciphers = inner.config.find("ciphers"); ciphers != inner.config.end()) {
    libssh2().libssh2_session_method_pref(session, LIBSSH2_METHOD_CRYPT_CS,
                                          ciphers->second.c_str());
    libssh2().libssh2_session_method_pref(session, LIBSSH2_METHOD_CRYPT_SC,
                                          ciphers->second.c_str());
  }
  if (auto macs = inner.config.find("macs"); macs != inner.config.end()) {
    libssh2().libssh2_session_method_pref(session, LIBSSH2_METHOD_MAC_CS, macs->second.c_str());
    libssh2().libssh2_session_method_pref(session, LIBSSH2_METHOD_MAC_SC, macs->second.c_str());
  }
  // The steps up to authentication are written as single calls that wait for the server; in
  // non-blocking mode the handshake could return LIBSSH2_ERROR_EAGAIN and be taken for a failure.
  libssh2().libssh2_session_set_blocking(session, 1);
  const std::string address = fmt::format("{}:{}", target.host, target.port);
  if (libssh2().libssh2_session_handshake(session, transport->socket.raw()) != 0) {
    return std::unexpected(handshake_failure(
        *transport, libssh2_error(session, "handshake")
                        .add_context(fmt::format("ssh handshake with {}", address))));
  }
  const char* banner = libssh2().libssh2_session_banner_get(session);
  if (auto sent = inner.send_event(
          Banner{banner ? std::optional<std::string>(banner) : std::nullopt},
          "notifying user of banner");
      !sent) {
    return std::unexpected(std::move(sent.error()));
  }
  // The host key is checked before authentication, so no credentials go to a server whose key was
  // not accepted.
  if (auto verified = libssh2_verify_host(inner, session, target.host, target.port, address);
      !verified) {
    return std::unexpected(std::move(verified.error()).add_context("host verification"));
  }
  if (auto authenticated = libssh2_authenticate(inner, session, target.user, target.host);
      !authenticated) {
    return std::unexpected(std::move(authenticated.error()).add_context("authentication"));
  }
  if (auto sent = inner.send_event(Authenticated{}, "notifying user that session is authenticated");
      !sent) {
    return std::unexpected(std::move(sent.error()));
  }
  // Channel reads and writes rely on non-blocking mode from here on; left blocking, one quiet
  // channel would hold up its thread.
  libssh2().libssh2_session_set_blocking(session, 0);
  return std::unique_ptr<Backend>(std::move(backend));
}

}  // namespace ssh
