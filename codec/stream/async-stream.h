#pragma once

// The byte stream the frame functions read and write: a connection (unix
// socket, TLS, SSH channel) as two asynchronous operations. A read returns
// how many bytes it delivered, 0 meaning the peer ended the stream; a write
// returns how many bytes it took. Either may suspend the calling task until
// the connection is ready. The frame functions borrow a stream for one frame
// and never flush or close it.

#include <cstddef>
#include <cstdint>
#include <span>

#include "errors/error.h"
#include "executor/task/task.h"

namespace codec {

class AsyncStream {
 public:
  virtual ~AsyncStream() = default;
  virtual executor::Task<errors::Result<std::size_t>> read_some(std::span<std::uint8_t> buffer) = 0;
  virtual executor::Task<errors::Result<std::size_t>> write_some(
      std::span<const std::uint8_t> bytes) = 0;
};

}  // namespace codec
