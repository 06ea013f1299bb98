#include "surface/line/text-buffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "surface/line/fatal.h"

namespace surface {

void TextBuffer::reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
  if (capacity > std::numeric_limits<std::uint32_t>::max()) {
    detail::fatalf("a line's text cannot hold {} bytes", capacity);
  }
  auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
  if (size_ > 0) std::memcpy(bigger.get(), data_.get(), size_);
  data_ = std::move(bigger);
  capacity_ = static_cast<std::uint32_t>(capacity);
}

void TextBuffer::shrink_to(std::size_t capacity) {
  capacity = std::max<std::size_t>(capacity, size_);
  if (capacity >= capacity_) return;
  TextBuffer smaller;
  smaller.reserve(capacity);
  smaller.append(view());
  *this = std::move(smaller);
}

void TextBuffer::append_growing(std::string_view text) {
  const std::size_t needed = std::size_t{size_} + text.size();
  if (needed > capacity_) reserve(std::max<std::size_t>(needed, std::size_t{capacity_} * 2));
  std::memcpy(data_.get() + size_, text.data(), text.size());
  size_ = static_cast<std::uint32_t>(needed);
}

}  // namespace surface
