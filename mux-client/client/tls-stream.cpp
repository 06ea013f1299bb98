// The TLS transport stream.

#include "mux-client/client/tls-stream.h"

#include "startup-env/sigpipe-blocked.h"

#include <fcntl.h>

#include <cerrno>
// Last: OpenSSL's names are calls through its lazily opened table from here.
#include "lazy-openssl/openssl-calls.h"

namespace mux_client {

std::string openssl_error_text(std::string_view what) {
  std::string text(what);
  unsigned long code;
  bool first = true;
  while ((code = ERR_get_error()) != 0) {
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    text += first ? ": " : "; ";
    text += buffer;
    first = false;
  }
  return text;
}

// OpenSSL writes to the socket without MSG_NOSIGNAL, and reads write too
// (alerts, key updates): a server that closed first must come back as EPIPE
// from every call, never end the process that hosts the client.

bool TlsStream::has_buffered_input() const { return SSL_pending(ssl_) > 0; }

bool TlsStream::has_data_after_poll() {
  startup_env::SigpipeBlocked no_sigpipe;
  const int flags = ::fcntl(socket_.raw(), F_GETFL);
  ::fcntl(socket_.raw(), F_SETFL, flags | O_NONBLOCK);
  char byte;
  const int n = SSL_peek(ssl_, &byte, 1);
  const int error = n > 0 ? SSL_ERROR_NONE : SSL_get_error(ssl_, n);
  ::fcntl(socket_.raw(), F_SETFL, flags);
  // A failure (or the peer's close) is for the read to report.
  return error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE;
}

TlsStream::~TlsStream() {
  SSL_free(ssl_);
  SSL_CTX_free(context_);
}

executor::Task<errors::Result<std::size_t>> TlsStream::read_some(std::span<std::uint8_t> buffer) {
  startup_env::SigpipeBlocked no_sigpipe;
  for (;;) {
    const int n = SSL_read(ssl_, buffer.data(), static_cast<int>(std::min<std::size_t>(buffer.size(), 1 << 30)));
    if (n > 0) co_return static_cast<std::size_t>(n);
    const int error = SSL_get_error(ssl_, n);
    if (error == SSL_ERROR_ZERO_RETURN) co_return std::size_t{0};
    if (error == SSL_ERROR_SYSCALL && errno == EINTR) continue;
    if (error == SSL_ERROR_SYSCALL && errno != 0) {
      co_return std::unexpected(stream_error("reading from the TLS server", errno));
    }
    co_return std::unexpected(errors::Error(openssl_error_text("reading from the TLS server")));
  }
}

executor::Task<errors::Result<std::size_t>> TlsStream::write_some(
    std::span<const std::uint8_t> bytes) {
  startup_env::SigpipeBlocked no_sigpipe;
  for (;;) {
    const int n = SSL_write(ssl_, bytes.data(), static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 30)));
    if (n > 0) co_return static_cast<std::size_t>(n);
    const int error = SSL_get_error(ssl_, n);
    if (error == SSL_ERROR_SYSCALL && errno == EINTR) continue;
    if (error == SSL_ERROR_SYSCALL && errno != 0) {
      co_return std::unexpected(stream_error("writing to the TLS server", errno));
    }
    co_return std::unexpected(errors::Error(openssl_error_text("writing to the TLS server")));
  }
}

}  // namespace mux_client
