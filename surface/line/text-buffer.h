#pragma once

// The text of a compressed line: a byte buffer with 32-bit size and
// capacity, half the record of a std::string, since scrollback holds many.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace surface {

class TextBuffer {
 public:
  TextBuffer() = default;
  explicit TextBuffer(std::string_view text) { append(text); }
  TextBuffer(const TextBuffer& other) : TextBuffer(other.view()) {}
  TextBuffer& operator=(const TextBuffer& other) {
    if (this != &other) *this = TextBuffer(other);
    return *this;
  }
  TextBuffer(TextBuffer&& other) noexcept
      : data_(std::move(other.data_)), size_(other.size_), capacity_(other.capacity_) {
    other.size_ = other.capacity_ = 0;
  }
  TextBuffer& operator=(TextBuffer&& other) noexcept {
    data_ = std::move(other.data_);
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.size_ = other.capacity_ = 0;
    return *this;
  }

  std::string_view view() const { return {data_.get(), size_}; }
  operator std::string_view() const { return view(); }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  char back() const { return data_[size_ - 1]; }

  void reserve(std::size_t capacity);
  // Inline while the text fits: lines grow by one grapheme at a time.
  void append(std::string_view text) {
    const std::size_t n = text.size();
    if (n == 0) return;
    if (n > std::size_t{capacity_} - size_) {
      append_growing(text);
      return;
    }
    copy_small(data_.get() + size_, text.data(), n);
    size_ = static_cast<std::uint32_t>(size_ + n);
  }
  // append of one byte, without the copy's branches.
  void push_back(char byte) {
    if (size_ == capacity_) {
      append_growing(std::string_view(&byte, 1));
      return;
    }
    data_[size_++] = byte;
  }
  // Empties the text; the capacity stays.
  void clear() { size_ = 0; }
  // Moves the text to a block of at most `capacity` bytes (at least the
  // size), which may be one another buffer gave up.
  void shrink_to(std::size_t capacity);
  void pop_back() {
    if (size_ > 0) --size_;
  }

  friend bool operator==(const TextBuffer& a, const TextBuffer& b) { return a.view() == b.view(); }

 private:
  void append_growing(std::string_view text);
  // Graphemes are a few bytes: overlapping fixed-size copies beat a call.
  static void copy_small(char* to, const char* from, std::size_t n) {
    if (n >= 4 && n <= 8) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n >= 2 && n < 4) {
      std::memcpy(to, from, 2);
      std::memcpy(to + n - 2, from + n - 2, 2);
    } else if (n == 1) {
      *to = *from;
    } else {
      std::memcpy(to, from, n);
    }
  }

  std::unique_ptr<char[]> data_;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
};

}  // namespace surface
