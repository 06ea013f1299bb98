// The descriptor streams of the unix and SSH transports.

#include "mux-client/client/transport-stream.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace mux_client {

errors::Error stream_error(std::string_view what, int errnum) {
  if (errnum == ECONNRESET || errnum == EPIPE) {
    return errors::Error(fmt::format("{}: {}", what, std::strerror(errnum)),
                         errors::ErrorKind::BrokenPipe);
  }
  return errors::system_error(what, errnum);
}

errors::Result<void> set_socket_timeout(int fd, int option, std::chrono::nanoseconds duration) {
  if (duration <= std::chrono::nanoseconds::zero()) {
    return errors::fail("invalid time-out: a zero duration is not allowed");
  }
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
  timeval value{static_cast<time_t>(micros / 1'000'000),
                static_cast<suseconds_t>(micros % 1'000'000)};
  if (::setsockopt(fd, SOL_SOCKET, option, &value, sizeof value) != 0) {
    return std::unexpected(errors::system_error("setsockopt", errno));
  }
  return {};
}

executor::Task<errors::Result<std::size_t>> DescriptorStream::read_some(std::span<std::uint8_t> buffer) {
  if (pos_ == end_) {
    ssize_t n;
    do {
      n = ::read(read_side_.raw(), buffer_.get(), kBufferSize);
    } while (n < 0 && errno == EINTR);
    if (n < 0) co_return std::unexpected(stream_error("reading from the server", errno));
    pos_ = 0;
    end_ = static_cast<std::size_t>(n);
    if (n == 0) co_return std::size_t{0};
  }
  const std::size_t count = std::min(buffer.size(), end_ - pos_);
  std::memcpy(buffer.data(), buffer_.get() + pos_, count);
  pos_ += count;
  co_return count;
}

executor::Task<errors::Result<std::size_t>> DescriptorStream::write_some(
    std::span<const std::uint8_t> bytes) {
  ssize_t n;
  do {
    n = ::send(write_fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  if (n < 0) co_return std::unexpected(stream_error("writing to the server", errno));
  co_return static_cast<std::size_t>(n);
}

}  // namespace mux_client
