#pragma once

// The fixed buffer between one side of a channel and the other: 8192 bytes,
// filled at the back, drained at the front, never reallocated.

#include <array>
#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

namespace ssh {

class RingBuffer {
 public:
  static constexpr std::size_t kCapacity = 8192;

  std::size_t len() const { return len_; }
  std::size_t free_space() const { return kCapacity - len_; }

  // The oldest bytes, as one contiguous run (the buffer is compacted on
  // consumption so that this is all of them).
  std::string_view data() const { return {bytes_.data(), len_}; }
  // The free space after the buffered bytes; `commit` what was written there.
  std::span<char> space() { return {bytes_.data() + len_, kCapacity - len_}; }
  void commit(std::size_t n) { len_ += n; }
  void consume(std::size_t n) {
    std::memmove(bytes_.data(), bytes_.data() + n, len_ - n);
    len_ -= n;
  }

 private:
  std::array<char, kCapacity> bytes_{};
  std::size_t len_ = 0;
};

}  // namespace ssh
