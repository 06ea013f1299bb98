#pragma once

// LEB128 integers, shared by the frame header and the payload encoding.
// Writers produce the shortest form; readers feed one byte at a time into a
// decoder, which accepts up to 64 bits (a tenth byte of 0 or 1 unsigned, 0x00
// or 0x7F signed) and longer-than-needed forms. A tenth byte out of range is
// an overflow, reported only once a byte with bit 7 clear has been consumed,
// so that a reader always stops at the end of the integer as sent.

#include <cstddef>
#include <cstdint>

namespace codec {

inline constexpr std::size_t kMaxLeb128Bytes = 10;

// Size of the shortest unsigned form: 1 for 0 to 127, 10 from 2^63.
constexpr std::size_t encoded_length(std::uint64_t value) {
  std::size_t n = 1;
  while (value >>= 7) ++n;
  return n;
}

// Writes the shortest unsigned form at `out` (room for 10 bytes); returns its size.
inline std::size_t write_uleb128(std::uint64_t value, std::uint8_t* out) {
  std::size_t n = 0;
  while (value >= 0x80) {
    out[n++] = static_cast<std::uint8_t>(value | 0x80);
    value >>= 7;
  }
  out[n++] = static_cast<std::uint8_t>(value);
  return n;
}

// Writes the shortest signed form (two's complement, no zigzag).
inline std::size_t write_sleb128(std::int64_t value, std::uint8_t* out) {
  std::size_t n = 0;
  for (;;) {
    const auto byte = static_cast<std::uint8_t>(value & 0x7F);
    value >>= 6;
    if (value == 0 || value == -1) {
      out[n++] = byte;
      return n;
    }
    value >>= 1;
    out[n++] = byte | 0x80;
  }
}

enum class LebStep : std::uint8_t { More, Done, Overflow };

template <bool Signed>
class Leb128Decoder {
 public:
  LebStep feed(std::uint8_t byte) {
    if (overflowed_) return (byte & 0x80) ? LebStep::More : LebStep::Overflow;
    if (shift_ == 63) {
      constexpr std::uint8_t kHigh = Signed ? 0x7F : 0x01;
      if (byte == 0x00 || byte == kHigh) {
        if (byte != 0) value_ |= std::uint64_t{1} << 63;
        return LebStep::Done;
      }
      overflowed_ = true;
      return (byte & 0x80) ? LebStep::More : LebStep::Overflow;
    }
    value_ |= std::uint64_t{byte & 0x7Fu} << shift_;
    shift_ += 7;
    if (byte & 0x80) return LebStep::More;
    if constexpr (Signed) {
      if (shift_ < 64 && (byte & 0x40)) value_ |= ~std::uint64_t{0} << shift_;
    }
    return LebStep::Done;
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0;
  unsigned shift_ = 0;
  bool overflowed_ = false;
};

using UnsignedLeb128Decoder = Leb128Decoder<false>;
using SignedLeb128Decoder = Leb128Decoder<true>;

}  // namespace codec
