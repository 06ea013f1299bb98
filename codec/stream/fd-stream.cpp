/*
 * Reads and writes one descriptor, trying again when a signal interrupts the call (EINTR). The
 * task methods only wrap `read_now` and `write_now`, so both forms give the same results, short
 * counts included.
 */
#include "codec/stream/fd-stream.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace codec {

errors::Result<std::size_t> FdStream::read_now(std::span<std::uint8_t> buffer) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
    // For a buffer that is not empty, 0 means end of stream and is passed on as a success.
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return std::unexpected(errors::system_error("read", errno));
  }
}

errors::Result<std::size_t> FdStream::write_now(std::span<const std::uint8_t> bytes) {
  for (;;) {
    // MSG_NOSIGNAL: a peer that went away is an EPIPE error, not a signal.
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    // A pipe end refuses `send`, so the same bytes go through `write`.
    if (n < 0 && errno == ENOTSOCK) n = ::write(fd_, bytes.data(), bytes.size());
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return std::unexpected(errors::system_error("write", errno));
  }
}

executor::Task<errors::Result<std::size_t>> FdStream::read_some(std::span<std::uint8_t> buffer) {
  co_return read_now(buffer);
}

executor::Task<errors::Result<std::size_t>> FdStream::write_some(
    std::span<const std::uint8_t> bytes) {
  co_return write_now(bytes);
}

}  // namespace codec
