#pragma once

// The TLS transport stream: an OpenSSL client session over a TCP socket in
// blocking mode (bounded by the domain's time-outs). Bytes the TLS layer
// has already decrypted count as buffered input, so the client loop reads
// them without waiting for the socket. A peer that ends the session with a
// close-notify reads as the end of the stream; one that vanishes without it
// is a TLS failure, which the supervisor reconnects.

#include <openssl/ssl.h>

#include "mux-client/client/transport-stream.h"

namespace mux_client {

class TlsStream final : public TransportStream {
 public:
  TlsStream(SSL_CTX* context, SSL* ssl, pty::FileDescriptor socket)
      : context_(context), ssl_(ssl), socket_(std::move(socket)) {}
  ~TlsStream() override;
  TlsStream(const TlsStream&) = delete;
  TlsStream& operator=(const TlsStream&) = delete;

  executor::Task<errors::Result<std::size_t>> read_some(std::span<std::uint8_t> buffer) override;
  executor::Task<errors::Result<std::size_t>> write_some(
      std::span<const std::uint8_t> bytes) override;
  int poll_fd() const override { return socket_.raw(); }
  bool has_buffered_input() const override;
  // Post-handshake messages (session tickets) make the socket readable
  // without any data for us: peek without blocking.
  bool has_data_after_poll() override;
  std::string debug_name() const override { return "TlsStream"; }

 private:
  SSL_CTX* context_;
  SSL* ssl_;
  pty::FileDescriptor socket_;
};

// The text of the OpenSSL errors queued on this thread (emptying the queue).
std::string openssl_error_text(std::string_view what);

}  // namespace mux_client
