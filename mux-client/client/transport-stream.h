#pragma once

// The connected byte stream of one run of the client loop. Only the client
// thread uses it. Reads and writes block that thread (bounded by the
// domain's time-outs); the loop waits for `poll_fd` to become readable only
// when the stream holds no bytes it has already taken in, so a frame that a
// read brought in with the one before it (or that a TLS layer decrypted
// already) is decoded at once.

#include <chrono>
#include <memory>
#include <optional>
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

// Reads one descriptor through a 64 KiB buffer and writes another (the
// same one for a socket). Both stay in blocking mode.
class DescriptorStream : public TransportStream {
 public:
  executor::Task<errors::Result<std::size_t>> read_some(std::span<std::uint8_t> buffer) override;
  executor::Task<errors::Result<std::size_t>> write_some(
      std::span<const std::uint8_t> bytes) override;
  int poll_fd() const override { return read_side_.raw(); }
  bool has_buffered_input() const override { return pos_ < end_; }

 protected:
  // The buffer is left uninitialised: only the pages reads fill are touched,
  // one for a short reply instead of sixteen.
  DescriptorStream(pty::FileDescriptor read_side, std::optional<pty::FileDescriptor> write_side)
      : read_side_(std::move(read_side)),
        write_side_(std::move(write_side)),
        buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(kBufferSize)) {}

 private:
  int write_fd() const { return write_side_ ? write_side_->raw() : read_side_.raw(); }

  static constexpr std::size_t kBufferSize = 64 * 1024;

  pty::FileDescriptor read_side_;
  std::optional<pty::FileDescriptor> write_side_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
};

// A connected unix-domain stream socket (or the client's end of a proxy's
// socket pair).
class UnixStream final : public DescriptorStream {
 public:
  explicit UnixStream(pty::FileDescriptor fd) : DescriptorStream(std::move(fd), std::nullopt) {}
  std::string debug_name() const override { return "UnixStream"; }
};

// The remote proxy command of an SSH session: its standard output is read,
// its standard input written (each the local end of a socket pair that the
// session thread relays).
class SshStream final : public DescriptorStream {
 public:
  SshStream(pty::FileDescriptor command_stdin, pty::FileDescriptor command_stdout)
      : DescriptorStream(std::move(command_stdout), std::move(command_stdin)) {}
  std::string debug_name() const override { return "SshStream {...}"; }
};

// SO_RCVTIMEO or SO_SNDTIMEO; a zero duration is refused as invalid.
errors::Result<void> set_socket_timeout(int fd, int option, std::chrono::nanoseconds duration);

// An input/output failure of a stream call, keeping the kind callers test.
errors::Error stream_error(std::string_view what, int errnum);

}  // namespace mux_client
