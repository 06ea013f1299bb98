/*
 * Serves reads from the unread bytes between `read_pos_` and `read_end_`, refilling the buffer
 * only once they are used up, and queues writes in `write_buffer_` until `flush` sends them in
 * order. A read never flushes, so a caller that waits for a reply flushes its request first.
 */
#include "codec/stream/buffered-stream.h"

#include <algorithm>
#include <cstring>

namespace codec {

executor::Task<errors::Result<std::size_t>> BufferedStream::read_some(
    std::span<std::uint8_t> buffer) {
  if (buffer.empty()) co_return 0;
  if (read_pos_ == read_end_) {
    // A large read goes straight into the caller's buffer.
    if (buffer.size() >= kBufferSize) co_return co_await inner_.read_some(buffer);
    // The positions change only after a successful read, so after an error the buffer still counts
    // as empty.
    auto got = co_await inner_.read_some(read_buffer_);
    if (!got) co_return std::unexpected(std::move(got.error()));
    read_pos_ = 0;
    read_end_ = *got;
    if (*got == 0) co_return 0;
  }
  const std::size_t n = std::min(buffer.size(), read_end_ - read_pos_);
  std::memcpy(buffer.data(), read_buffer_.data() + read_pos_, n);
  read_pos_ += n;
  co_return n;
}

executor::Task<errors::Result<std::size_t>> BufferedStream::write_some(
    std::span<const std::uint8_t> bytes) {
  if (write_buffer_.size() + bytes.size() > kBufferSize) {
    auto flushed = co_await flush();
    if (!flushed) co_return std::unexpected(std::move(flushed.error()));
    // Only after the flush, so that these bytes stay behind the earlier ones.
    if (bytes.size() >= kBufferSize) co_return co_await inner_.write_some(bytes);
  }
  write_buffer_.insert(write_buffer_.end(), bytes.begin(), bytes.end());
  co_return bytes.size();
}

executor::Task<errors::Result<void>> BufferedStream::flush() {
  std::size_t written = 0;
  while (written < write_buffer_.size()) {
    auto n = co_await inner_.write_some(std::span(write_buffer_).subspan(written));
    if (!n) {
      // Drops what was already sent, so that a later flush resumes at the first unsent byte
      // instead of sending some twice.
      write_buffer_.erase(write_buffer_.begin(), write_buffer_.begin() + written);
      co_return std::unexpected(std::move(n.error()));
    }
    if (*n == 0) {
      write_buffer_.erase(write_buffer_.begin(), write_buffer_.begin() + written);
      co_return std::unexpected(errors::Error("failed to write whole buffer", errors::ErrorKind::WriteZero));
    }
    written += *n;
  }
  write_buffer_.clear();
  co_return errors::Result<void>{};
}

}  // namespace codec
