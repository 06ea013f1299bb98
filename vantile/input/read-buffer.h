#pragma once

// Bytes read from a terminal that the input decoder has not consumed yet.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vantile {

class ReadBuffer {
 public:
  ReadBuffer() = default;
  explicit ReadBuffer(std::size_t capacity) { bytes_.reserve(capacity); }

  void extend_with(std::string_view bytes) { bytes_.append(bytes); }

  // The absolute index of the first `needle` at or after `offset`, or
  // nothing. `offset` must not exceed the length.
  std::optional<std::size_t> find_subsequence(std::size_t offset, std::string_view needle) const;

  // Drops the first `n` bytes; `n` must not exceed the length.
  void advance(std::size_t n);

  std::string_view bytes() const { return bytes_; }
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }

 private:
  std::string bytes_;
};

}  // namespace vantile
