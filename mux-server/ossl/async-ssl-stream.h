#pragma once

// An established TLS stream as the stream of a session: reads return
// decrypted bytes, writes encrypt and send, and a read or write that the TLS
// layer cannot finish yet suspends the task until the sessions' reactor sees
// the socket ready. Records the TLS layer has already decrypted do not make
// the socket readable, so `has_buffered` tells the connection loop to read
// them first. Owns the SSL object and the socket; dropping it sends no
// close notification.

#include <openssl/ssl.h>

#include "mux-server-sessions/dispatch/session-stream.h"

namespace mux_server::ossl {

class AsyncSslStream final : public mux_server_sessions::SessionStream {
 public:
  // Takes `ssl` (over the socket `fd`) and puts the socket in non-blocking
  // mode; on failure both are freed.
  static errors::Result<std::unique_ptr<AsyncSslStream>> adopt(SSL* ssl, int fd);
  ~AsyncSslStream() override;
  AsyncSslStream(const AsyncSslStream&) = delete;
  AsyncSslStream& operator=(const AsyncSslStream&) = delete;

  executor::Task<errors::Result<std::size_t>> read_some(std::span<std::uint8_t> buffer) override;
  executor::Task<errors::Result<std::size_t>> write_some(std::span<const std::uint8_t> bytes) override;
  int fd() const override { return fd_; }
  bool has_buffered() const override;

 private:
  AsyncSslStream(SSL* ssl, int fd) : s_(ssl), fd_(fd) {}
  SSL* s_;
  int fd_;
};

// The queued OpenSSL errors as one text, oldest first, the queue emptied;
// `fallback` when none is queued.
std::string take_openssl_errors(std::string_view fallback);

}  // namespace mux_server::ossl
