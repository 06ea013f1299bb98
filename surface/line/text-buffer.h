#pragma once

// The text of a compressed line: a byte buffer with 32-bit size and
// capacity, half the record of a std::string, since scrollback holds many.

#include <cstddef>
#include <cstdint>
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
  void append(std::string_view text);
  void pop_back() {
    if (size_ > 0) --size_;
  }

  friend bool operator==(const TextBuffer& a, const TextBuffer& b) { return a.view() == b.view(); }

 private:
  std::unique_ptr<char[]> data_;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
};

}  // namespace surface
