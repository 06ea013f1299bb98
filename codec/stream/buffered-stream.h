#pragma once

// A buffered AsyncStream over another one, for the owner of a connection:
// reads take what an earlier read of up to 64 KiB brought in, and writes
// gather until `flush` (or until 64 KiB are waiting). The frame functions
// read a frame's header one byte per call; through this adapter those calls
// cost no system call. Whatever the adapter has read ahead stays in it for
// the next frame, so the owner reads every frame through the same adapter.

#include <vector>

#include "codec/stream/async-stream.h"

namespace codec {

class BufferedStream final : public AsyncStream {
 public:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  explicit BufferedStream(AsyncStream& inner) : inner_(inner) { read_buffer_.resize(kBufferSize); }

  executor::Task<errors::Result<std::size_t>> read_some(std::span<std::uint8_t> buffer) override;
  executor::Task<errors::Result<std::size_t>> write_some(
      std::span<const std::uint8_t> bytes) override;
  // Writes everything gathered so far.
  executor::Task<errors::Result<void>> flush();

  std::size_t buffered_read() const { return read_end_ - read_pos_; }
  std::size_t buffered_write() const { return write_buffer_.size(); }

 private:
  AsyncStream& inner_;
  std::vector<std::uint8_t> read_buffer_;
  std::size_t read_pos_ = 0;
  std::size_t read_end_ = 0;
  std::vector<std::uint8_t> write_buffer_;
};

}  // namespace codec
