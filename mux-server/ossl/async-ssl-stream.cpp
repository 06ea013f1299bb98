// TLS reads and writes that wait on the sessions' reactor.

#include "mux-server/ossl/async-ssl-stream.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "mux-server-sessions/dispatch/reactor.h"
// Last: OpenSSL's names are calls through its lazily opened table from here.
#include "lazy-openssl/openssl-calls.h"

namespace mux_server::ossl {

std::string take_openssl_errors(std::string_view fallback) {
  std::string text;
  while (unsigned long code = ERR_get_error()) {
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    if (!text.empty()) text += "; ";
    text += buffer;
  }
  return text.empty() ? std::string(fallback) : text;
}

errors::Result<std::unique_ptr<AsyncSslStream>> AsyncSslStream::adopt(SSL* ssl, int fd) {
  std::unique_ptr<AsyncSslStream> stream(new AsyncSslStream(ssl, fd));
  int on = 1;
  if (::ioctl(fd, FIONBIO, &on) != 0) {
    return std::unexpected(errors::system_error("making the TLS socket non-blocking", errno));
  }
  return stream;
}

AsyncSslStream::~AsyncSslStream() {
  mux_server_sessions::sessions_reactor().forget(fd_);
  SSL_free(s_);
  ::close(fd_);
}

bool AsyncSslStream::has_buffered() const { return SSL_pending(s_) > 0 || SSL_has_pending(s_) == 1; }

executor::Task<errors::Result<std::size_t>> AsyncSslStream::read_some(std::span<std::uint8_t> buffer) {
  for (;;) {
    ERR_clear_error();
    std::size_t got = 0;
    if (SSL_read_ex(s_, buffer.data(), buffer.size(), &got) == 1) co_return got;
    const int code = SSL_get_error(s_, 0);
    const int err = errno;
    if (code == SSL_ERROR_WANT_READ) {
      co_await mux_server_sessions::sessions_reactor().ready(fd_, POLLIN);
      continue;
    }
    if (code == SSL_ERROR_WANT_WRITE) {
      co_await mux_server_sessions::sessions_reactor().ready(fd_, POLLOUT);
      continue;
    }
    // The peer closed its TLS session.
    if (code == SSL_ERROR_ZERO_RETURN) co_return std::size_t{0};
    if (code == SSL_ERROR_SYSCALL && ERR_peek_error() == 0) {
      if (err == EINTR) continue;
      // The socket ended without a TLS error.
      if (err == 0 || err == ECONNRESET) co_return std::size_t{0};
      co_return std::unexpected(errors::system_error("reading from the TLS client", err));
    }
    co_return std::unexpected(
        errors::Error(take_openssl_errors("TLS read failed")).add_context("reading from the TLS client"));
  }
}

executor::Task<errors::Result<std::size_t>> AsyncSslStream::write_some(std::span<const std::uint8_t> bytes) {
  for (;;) {
    ERR_clear_error();
    std::size_t sent = 0;
    if (SSL_write_ex(s_, bytes.data(), bytes.size(), &sent) == 1) co_return sent;
    const int code = SSL_get_error(s_, 0);
    const int err = errno;
    if (code == SSL_ERROR_WANT_WRITE) {
      co_await mux_server_sessions::sessions_reactor().ready(fd_, POLLOUT);
      continue;
    }
    if (code == SSL_ERROR_WANT_READ) {
      co_await mux_server_sessions::sessions_reactor().ready(fd_, POLLIN);
      continue;
    }
    if (code == SSL_ERROR_SYSCALL && ERR_peek_error() == 0) {
      if (err == EINTR) continue;
      co_return std::unexpected(
          errors::system_error("writing to the TLS client", err == ECONNRESET || err == 0 ? EPIPE : err));
    }
    co_return std::unexpected(
        errors::Error(take_openssl_errors("TLS write failed")).add_context("writing to the TLS client"));
  }
}

}  // namespace mux_server::ossl
