#pragma once

// The TLS listeners of the server. `spawn_tls_listener` builds the server
// context of one `tls_servers` entry (TLS 1.2 only, the ECDHE ciphers in the
// server's order, a client certificate required and checked against
// `pem_root_certs` and the authority's ca.pem alone), binds its address and
// starts a thread that runs `TlsListener::run`. Each accepted connection
// gets 10 s to finish its handshake, so a silent client holds the others up
// no longer than that; a client whose certificate names another user is
// closed, and accepting goes on. Admitted connections become sessions on
// the main thread.

#include <openssl/ssl.h>

#include <filesystem>
#include <memory>
#include <string>

#include "config/domains/tls-domain.h"
#include "errors/error.h"
#include "pty/descriptors/file-descriptor.h"

namespace mux_server::ossl {

// Shared by the listener thread and every connection's SSL object.
using SslContext = std::shared_ptr<SSL_CTX>;

// The whole server context of `server`, before anything is bound.
errors::Result<SslContext> build_acceptor(const config::TlsDomainServer& server);

// The first PEM certificate of the file.
errors::Result<std::shared_ptr<X509>> load_cert(const std::filesystem::path& path);

// A listening TCP socket on "host:port" (the first resolved address that
// binds), close-on-exec, with SO_REUSEADDR and a backlog of 128.
errors::Result<pty::FileDescriptor> bind_tcp_listener(const std::string& bind_address);

// Whether the common name names `user`: equal to it, or "user:<user>/"
// followed by anything.
errors::Result<void> check_common_name(const std::string& common_name, const std::string& user);

class TlsListener {
 public:
  TlsListener(SslContext acceptor, pty::FileDescriptor socket)
      : acceptor_(std::move(acceptor)), socket_(std::move(socket)) {}

  // Accepts until accepting fails for good.
  void run();
  // The peer check of an established stream, against the effective user's
  // account name.
  static errors::Result<void> verify_peer_cert(SSL* ssl);

 private:
  SslContext acceptor_;
  pty::FileDescriptor socket_;
};

errors::Result<void> spawn_tls_listener(const config::TlsDomainServer& server);

}  // namespace mux_server::ossl
