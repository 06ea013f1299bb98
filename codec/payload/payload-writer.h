#pragma once

// Appends values in the payload body encoding: LEB128 integers (shortest
// form, signed ones in two's complement without zigzag), raw bytes, bools,
// little-endian floats, counted strings and byte runs, option tags and
// variant indices. Records are their fields in order with nothing between.
//
// The writer fills a byte vector. With a `PayloadSink` it hands the bytes on
// whenever a piece has gathered and at `finish`, so a compressor sees exactly
// the bytes a plain body would hold. Writing into memory cannot fail; a
// sink's failure is kept and reported by `finish`.

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "codec/payload/leb128.h"
#include "codec/payload/payload-error.h"

namespace codec {

class PayloadSink {
 public:
  virtual ~PayloadSink() = default;
  virtual PayloadResult<void> take(std::span<const std::uint8_t> bytes) = 0;
};

class PayloadWriter {
 public:
  PayloadWriter() = default;
  // Hands the bytes to `sink` in pieces of about `piece_size`.
  PayloadWriter(PayloadSink& sink, std::size_t piece_size);

  void write_byte(std::uint8_t value) {
    bytes_.push_back(value);
    maybe_drain();
  }
  void write_bool(bool value) { write_byte(value ? 1 : 0); }
  void write_u64(std::uint64_t value) {
    if (value < 0x80) return write_byte(static_cast<std::uint8_t>(value));
    std::uint8_t tmp[kMaxLeb128Bytes];
    write_raw({tmp, write_uleb128(value, tmp)});
  }
  void write_i64(std::int64_t value) {
    std::uint8_t tmp[kMaxLeb128Bytes];
    write_raw({tmp, write_sleb128(value, tmp)});
  }
  void write_f32(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const std::uint8_t le[4] = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                static_cast<std::uint8_t>(bits >> 16),
                                static_cast<std::uint8_t>(bits >> 24)};
    write_raw(le);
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
    const std::size_t at = bytes_.size();
    bytes_.resize(at + bytes.size());
    if (!bytes.empty()) std::memcpy(bytes_.data() + at, bytes.data(), bytes.size());
    maybe_drain();
  }

  // Without a sink: the bytes written. With one: hands over the rest and
  // reports the first failure of the sink.
  PayloadResult<void> finish();
  std::vector<std::uint8_t>& bytes() { return bytes_; }
  std::vector<std::uint8_t> take_bytes() { return std::move(bytes_); }

 private:
  void maybe_drain() {
    if (sink_ != nullptr && bytes_.size() >= piece_size_) drain();
  }
  void drain();

  std::vector<std::uint8_t> bytes_;
  PayloadSink* sink_ = nullptr;
  std::size_t piece_size_ = 0;
  std::optional<PayloadCodecError> sink_error_;
};

}  // namespace codec
