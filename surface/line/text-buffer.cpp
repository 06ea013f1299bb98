#include "surface/line/text-buffer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "errors/panic.h"

namespace surface {
namespace {

// A block a line gave up as its text grew or was trimmed, kept for the next
// line that needs one of about that size: a scrolling screen grows one
// recycled line and trims another per line feed, and would otherwise free
// and allocate the same sizes each time. One per thread, and small, so no
// line holds more than before.
struct SpareBlock {
  std::unique_ptr<char[]> data;
  std::uint32_t capacity = 0;
};

thread_local SpareBlock spare_block;

constexpr std::size_t kLargestSpare = 4096;

void keep_spare(std::unique_ptr<char[]> data, std::uint32_t capacity) {
  if (!data || capacity > kLargestSpare) return;
  spare_block.data = std::move(data);
  spare_block.capacity = capacity;
}

// The spare when its size lies within [least, most].
bool take_spare(std::size_t least, std::size_t most, std::unique_ptr<char[]>& data,
                std::uint32_t& capacity) {
  if (!spare_block.data || spare_block.capacity < least || spare_block.capacity > most) {
    return false;
  }
  data = std::move(spare_block.data);
  capacity = std::exchange(spare_block.capacity, 0);
  return true;
}

std::unique_ptr<char[]> new_block(std::size_t capacity) {
  if (capacity > std::numeric_limits<std::uint32_t>::max()) {
    errors::panicf("a line's text cannot hold {} bytes", capacity);
  }
  return std::make_unique_for_overwrite<char[]>(capacity);
}

}  // namespace

void TextBuffer::reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
  auto bigger = new_block(capacity);
  if (size_ > 0) std::memcpy(bigger.get(), data_.get(), size_);
  data_ = std::move(bigger);
  capacity_ = static_cast<std::uint32_t>(capacity);
}

void TextBuffer::shrink_to(std::size_t capacity) {
  capacity = std::max<std::size_t>(capacity, size_);
  if (capacity >= capacity_) return;
  if (capacity == 0) {
    keep_spare(std::move(data_), std::exchange(capacity_, 0));
    return;
  }
  std::unique_ptr<char[]> block;
  std::uint32_t room = 0;
  if (!take_spare(size_, capacity, block, room)) {
    block = new_block(capacity);
    room = static_cast<std::uint32_t>(capacity);
  }
  if (size_ > 0) std::memcpy(block.get(), data_.get(), size_);
  keep_spare(std::exchange(data_, std::move(block)), std::exchange(capacity_, room));
}

void TextBuffer::append_growing(std::string_view text) {
  const std::size_t needed = std::size_t{size_} + text.size();
  if (needed > capacity_) {
    const std::size_t wanted = std::max<std::size_t>(needed, std::size_t{capacity_} * 2);
    std::unique_ptr<char[]> block;
    std::uint32_t room = 0;
    // Up to twice what doubling asks for, as a line grown by doubling may
    // hold; the scrollback trims what stays unused.
    if (!take_spare(wanted, 2 * wanted, block, room)) {
      block = new_block(wanted);
      room = static_cast<std::uint32_t>(wanted);
    }
    if (size_ > 0) std::memcpy(block.get(), data_.get(), size_);
    keep_spare(std::exchange(data_, std::move(block)), std::exchange(capacity_, room));
  }
  std::memcpy(data_.get() + size_, text.data(), text.size());
  size_ = static_cast<std::uint32_t>(needed);
}

}  // namespace surface
