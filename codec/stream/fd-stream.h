#pragma once

// An AsyncStream over a blocking descriptor (a socket or pipe end): each
// operation is one read(2) or write(2) that blocks the calling thread and
// never suspends the task. For threads that own a connection outright, such
// as a proxy, a bootstrap or a test; the descriptor stays the caller's.

#include "codec/stream/async-stream.h"

namespace codec {

class FdStream final : public AsyncStream {
 public:
  explicit FdStream(int fd) : fd_(fd) {}
  executor::Task<errors::Result<std::size_t>> read_some(std::span<std::uint8_t> buffer) override;
  executor::Task<errors::Result<std::size_t>> write_some(
      std::span<const std::uint8_t> bytes) override;

  // The same operations without a task around them.
  errors::Result<std::size_t> read_now(std::span<std::uint8_t> buffer);
  errors::Result<std::size_t> write_now(std::span<const std::uint8_t> bytes);

 private:
  int fd_;
};

}  // namespace codec
