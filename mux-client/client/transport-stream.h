#pragma once

// The connected byte stream of one run of the client loop. Only the client
// thread uses it. Reads and writes block that thread (bounded by the
// domain's time-outs); the loop waits for `poll_fd` to become readable only
// when the stream holds no bytes it has already taken in, so a frame that a
// read brought in with the one before it (or that a TLS layer decrypted
// already) is decoded at once.

#include <chrono>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "codec/stream/async-stream.h"
#include "errors/error.h"
#include "pty/descriptors/file-descriptor.h"

namespace mux_client {

class TransportStream : public codec::AsyncStream {
 public:
  // The descriptor whose readability means the stream may be read.
  virtual int poll_fd() const = 0;
  // Bytes taken in and not yet read.
  virtual bool has_buffered_input() const = 0;
  // After the descriptor polled readable: whether a read will find data
  // without blocking (a TLS layer may have read only its own messages).
  virtual bool has_data_after_poll() { return true; }
  virtual std::string debug_name() const = 0;
};

// A connected unix-domain stream socket (or the client's end of a proxy's
// socket pair), in blocking mode with a 64 KiB read buffer.
class UnixStream final : public TransportStream {
 public:
  explicit UnixStream(pty::FileDescriptor fd) : fd_(std::move(fd)) { buffer_.resize(64 * 1024); }

  executor::Task<errors::Result<std::size_t>> read_some(std::span<std::uint8_t> buffer) override;
  executor::Task<errors::Result<std::size_t>> write_some(
      std::span<const std::uint8_t> bytes) override;
  int poll_fd() const override { return fd_.raw(); }
  bool has_buffered_input() const override { return pos_ < end_; }
  std::string debug_name() const override { return "UnixStream"; }

 private:
  pty::FileDescriptor fd_;
  std::vector<std::uint8_t> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
};

// SO_RCVTIMEO or SO_SNDTIMEO; a zero duration is refused as invalid.
errors::Result<void> set_socket_timeout(int fd, int option, std::chrono::nanoseconds duration);

// An input/output failure of a stream call, keeping the kind callers test.
errors::Error stream_error(std::string_view what, int errnum);

}  // namespace mux_client
