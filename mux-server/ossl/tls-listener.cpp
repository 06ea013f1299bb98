// The accept loop of a TLS listener, its peer check and the session task of
// an admitted connection.

#include "mux-server/ossl/tls-listener.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "executor/schedule/spawn.h"
#include "logging/log.h"
#include "mux-server-sessions/dispatch/process-async.h"
#include "mux-server-sessions/local/local-listener.h"
#include "mux-server-sessions/pki/pki.h"
#include "mux-server/app/log-targets.h"
#include "mux-server/ossl/async-ssl-stream.h"
// Last: OpenSSL's names are calls through its lazily opened table from here.
#include "lazy-openssl/openssl-calls.h"

namespace mux_server::ossl {
namespace {

// How long a connection may take over its handshake.
constexpr std::chrono::seconds kHandshakeTimeout{10};

void set_timeouts(int fd, std::chrono::seconds limit) {
  timeval value{};
  value.tv_sec = static_cast<time_t>(limit.count());
  (void)::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value);
  (void)::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof value);
}

executor::Task<void> tls_session(SSL* ssl, int fd) {
  logging::debug(kOsslLogTarget, "Making new AsyncSslStream");
  auto stream = AsyncSslStream::adopt(ssl, fd);
  std::optional<errors::Error> failure;
  if (!stream) {
    failure = std::move(stream.error());
  } else {
    errors::Result<void> result = co_await mux_server_sessions::process_async(std::move(*stream), {});
    if (!result) failure = std::move(result.error());
  }
  if (failure) logging::error(kOsslLogTarget, "process: {}", failure->to_string());
}

}  // namespace

errors::Result<void> check_common_name(const std::string& common_name, const std::string& user) {
  if (common_name == user) {
    logging::trace(kOsslLogTarget, "Peer certificate CN `{}` == $USER `{}`", common_name, user);
    return {};
  }
  const std::string prefix = "user:" + user + "/";
  if (common_name.size() >= prefix.size() && common_name.compare(0, prefix.size(), prefix) == 0) {
    logging::trace(kOsslLogTarget, "Peer certificate CN `{}` matches $USER `{}`", common_name, user);
    return {};
  }
  return errors::failf("CN `{}` did not match $USER `{}`", common_name, user);
}

errors::Result<void> TlsListener::verify_peer_cert(SSL* ssl) {
  std::unique_ptr<X509, decltype(&X509_free)> cert(SSL_get1_peer_certificate(ssl), &X509_free);
  if (!cert) return errors::fail("no peer cert");
  X509_NAME* subject = X509_get_subject_name(cert.get());
  const int index = subject ? X509_NAME_get_index_by_NID(subject, NID_commonName, -1) : -1;
  if (index < 0) return errors::fail("cert has no CN");
  X509_NAME_ENTRY* entry = X509_NAME_get_entry(subject, index);
  unsigned char* utf8 = nullptr;
  const int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(entry));
  if (length < 0) return errors::fail(take_openssl_errors("ASN1_STRING_to_UTF8 failed"));
  const std::string common_name(reinterpret_cast<const char*>(utf8), static_cast<std::size_t>(length));
  OPENSSL_free(utf8);
  // The account the server runs as, not $USER, which any parent can set.
  auto user = mux_server_sessions::account_user_name();
  if (!user) return std::unexpected(std::move(user.error()));
  return check_common_name(common_name, *user);
}

void TlsListener::run() {
  for (;;) {
    const int connection = ::accept4(socket_.raw(), nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      const int err = errno;
      if (mux_server_sessions::retry_accept(err, kOsslLogTarget)) continue;
      logging::error(kOsslLogTarget, "accept failed: {}", std::strerror(err));
      return;
    }
    int on = 1;
    (void)::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    set_timeouts(connection, kHandshakeTimeout);

    ERR_clear_error();
    SSL* ssl = SSL_new(acceptor_.get());
    BIO* bio = ssl ? BIO_new_socket(connection, BIO_NOCLOSE) : nullptr;
    if (ssl == nullptr || bio == nullptr) {
      logging::error(kOsslLogTarget, "failed TlsAcceptor: {}", take_openssl_errors("SSL_new failed"));
      SSL_free(ssl);
      ::close(connection);
      continue;
    }
    SSL_set_bio(ssl, bio, bio);
    if (SSL_accept(ssl) != 1) {
      const int err = errno;
      std::string text = take_openssl_errors("");
      if (text.empty()) text = err == EAGAIN || err == EWOULDBLOCK ? "handshake timed out" : std::strerror(err);
      logging::error(kOsslLogTarget, "failed TlsAcceptor: {}", text);
      SSL_free(ssl);
      ::close(connection);
      continue;
    }
    if (auto admitted = verify_peer_cert(ssl); !admitted) {
      logging::error(kOsslLogTarget, "problem with peer cert: {}", admitted.error().root_message());
      SSL_free(ssl);
      ::close(connection);
      continue;
    }
    set_timeouts(connection, std::chrono::seconds(0));
    executor::spawn(tls_session(ssl, connection)).detach();
  }
}

}  // namespace mux_server::ossl
