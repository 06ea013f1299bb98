#pragma once

// Appends values in the payload body encoding: LEB128 integers (shortest
// form, signed ones in two's complement without zigzag), raw bytes, bools,
// little-endian floats, counted strings and byte runs, option tags and
// variant indices. Records are their fields in order with nothing between.
//
// The writer fills a byte buffer; writing into memory cannot fail.
//
// Codecs of many small values (the cells of a line) may write straight into
// memory: `room(n)` gives space for at most n bytes at the end, and
// `commit(k)` keeps the first k of them.

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "codec/payload/leb128.h"
#include "codec/payload/payload-error.h"

namespace codec {

class PayloadWriter {
 public:
  PayloadWriter() = default;

  void write_byte(std::uint8_t value) {
    *room(1) = value;
    commit(1);
  }
  void write_bool(bool value) { write_byte(value ? 1 : 0); }
  void write_u64(std::uint64_t value) { commit(write_uleb128(value, room(kMaxLeb128Bytes))); }
  void write_i64(std::int64_t value) { commit(write_sleb128(value, room(kMaxLeb128Bytes))); }
  void write_f32(float value) {
    std::uint8_t* at = room(4);
    put_f32(at, value);
    commit(4);
  }
  void write_char(char32_t value) { write_u64(static_cast<std::uint32_t>(value)); }
  void write_string(std::string_view text) {
    write_u64(text.size());
    write_raw({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  }
  void write_bytes(std::span<const std::uint8_t> bytes) {
    write_u64(bytes.size());
    write_raw(bytes);
  }
  void write_option_tag(bool present) { write_byte(present ? 1 : 0); }
  // The element count of a sequence or map, written before the elements.
  void write_count(std::size_t count) { write_u64(count); }
  void write_variant(std::uint32_t index) { write_u64(index); }
  void write_raw(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    std::memcpy(room(bytes.size()), bytes.data(), bytes.size());
    commit(bytes.size());
  }

  // Space for `most` bytes after those written; valid until the next write.
  std::uint8_t* room(std::size_t most) {
    if (buffer_.size() - length_ < most) grow(most);
    return buffer_.data() + length_;
  }
  // Keeps `count` bytes written into the last `room`.
  void commit(std::size_t count) { length_ += count; }
  // Expects about `count` more bytes.
  void reserve(std::size_t count) { (void)room(count); }

  // IEEE-754 bits, little-endian, at `at`.
  static void put_f32(std::uint8_t* at, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    at[0] = static_cast<std::uint8_t>(bits);
    at[1] = static_cast<std::uint8_t>(bits >> 8);
    at[2] = static_cast<std::uint8_t>(bits >> 16);
    at[3] = static_cast<std::uint8_t>(bits >> 24);
  }

  // The bytes written.
  std::span<const std::uint8_t> bytes() const { return {buffer_.data(), length_}; }
  std::size_t size() const { return length_; }
  std::vector<std::uint8_t> take_bytes() {
    buffer_.resize(length_);
    length_ = 0;
    return std::move(buffer_);
  }

 private:
  void grow(std::size_t most);

  // Bytes 0..length_ are written; the rest is room.
  std::vector<std::uint8_t> buffer_;
  std::size_t length_ = 0;
};

}  // namespace codec
