/*
 * Encodes values into a growing byte buffer and decodes them from a borrowed span. The reader
 * moves one position forward through the input, so values must be read in the order and with the
 * types they were written. Failures come back as error results, and the position may already have
 * moved by then, so a failed read cannot simply be repeated.
 */
#include "surface/line/payload-io.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "utf8/validate.h"

namespace surface::payload {
namespace {

// Bounds the memory set aside on the word of a count in the input, before any element has been
// read.
constexpr std::size_t kMaxReserveBytes = 1 << 20;

errors::Error short_input() { return errors::Error("failed to fill whole buffer"); }
errors::Error out_of_range() { return errors::Error("NumberOutOfRange"); }

}  // namespace

errors::Error invalid_value(std::uint64_t value, std::string_view expectation) {
  return errors::Error(fmt::format("invalid value: integer `{}`, expected {}", value, expectation));
}

// Seven bits per byte, lowest group first, with the high bit set on all but the last: 300 becomes
// 0xAC 0x02.
void Writer::uvar(std::uint64_t v) {
  while (v >= 0x80) {
    out_.push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  out_.push_back(static_cast<std::uint8_t>(v));
}

void Writer::svar(std::int64_t v) {
  while (true) {
    const auto octet = static_cast<std::uint8_t>(v & 0x7f);
    // Shifting by six leaves the octet's bit 6 as the lowest bit of `v`. If `v` is then 0 or -1,
    // the rest is only sign and the number ends. So 63 is 0x3F, but 64 needs 0xC0 0x00, since 0x40
    // alone would read as -64.
    v >>= 6;
    if (v == 0 || v == -1) {
      out_.push_back(octet);
      return;
    }
    v >>= 1;
    out_.push_back(octet | 0x80);
  }
}

// Lowest byte first whatever the host's byte order: 1.0f is 00 00 80 3F.
void Writer::f32(float v) {
  const auto bits = std::bit_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void Writer::string(std::string_view v) {
  // A peer rejects a string that is not UTF-8, and with it the whole line;
  // ill-formed parts go out as U+FFFD instead.
  if (!utf8::is_valid(v)) {
    // Recurses once at most, as the replaced text is valid; its length prefix counts the bytes
    // after replacement.
    string(utf8::replace_invalid(v));
    return;
  }
  uvar(v.size());
  out_.insert(out_.end(), v.begin(), v.end());
}

errors::Result<std::uint8_t> Reader::byte() {
  if (pos_ >= input_.size()) return std::unexpected(short_input());
  return input_[pos_++];
}

errors::Result<bool> Reader::boolean() {
  auto b = byte();
  if (!b) return std::unexpected(b.error());
  if (*b > 1) return errors::fail("Invalid Bool Encoding");
  return *b == 1;
}

errors::Result<std::uint64_t> Reader::uvar64() {
  std::uint64_t value = 0;
  for (int k = 0; k < 10; ++k) {
    auto b = byte();
    if (!b) return std::unexpected(b.error());
    // Nine bytes fill 63 bits, so the tenth can add only bit 63 and must be 0 or 1.
    if (k == 9 && *b > 1) {
      // Drain the rest of the number before reporting it.
      std::uint8_t last = *b;
      while (last & 0x80) {
        auto more = byte();
        if (!more) return std::unexpected(more.error());
        last = *more;
      }
      return errors::fail("LEB128 Overflow");
    }
    value |= std::uint64_t{*b & 0x7fu} << (7 * k);
    if ((*b & 0x80) == 0) return value;
  }
  return errors::fail("LEB128 Overflow");
}

errors::Result<std::uint32_t> Reader::uvar32() {
  auto v = uvar64();
  if (!v) return std::unexpected(v.error());
  // Checked after the whole number is read, so the position is already past it when the range
  // error is returned.
  if (*v > std::numeric_limits<std::uint32_t>::max()) return std::unexpected(out_of_range());
  return static_cast<std::uint32_t>(*v);
}

errors::Result<std::uint16_t> Reader::uvar16() {
  auto v = uvar64();
  if (!v) return std::unexpected(v.error());
  if (*v > std::numeric_limits<std::uint16_t>::max()) return std::unexpected(out_of_range());
  return static_cast<std::uint16_t>(*v);
}

errors::Result<std::int64_t> Reader::svar64() {
  std::uint64_t value = 0;
  for (int k = 0; k < 10; ++k) {
    auto b = byte();
    if (!b) return std::unexpected(b.error());
    // The tenth byte holds bit 63 and copies of the sign, so only 0x00 and 0x7F fit.
    if (k == 9 && *b != 0x00 && *b != 0x7f) {
      std::uint8_t last = *b;
      while (last & 0x80) {
        auto more = byte();
        if (!more) return std::unexpected(more.error());
        last = *more;
      }
      return errors::fail("LEB128 Overflow");
    }
    value |= std::uint64_t{*b & 0x7fu} << (7 * k);
    if ((*b & 0x80) == 0) {
      const int filled = 7 * (k + 1);
      // Copies the sign bit upwards: 0x7F alone fills 7 bits, has bit 6 set and becomes -1. After
      // ten bytes `filled` is 70; a shift that wide would be undefined, and bit 63 is already in
      // place.
      if (filled < 64 && (*b & 0x40)) value |= ~std::uint64_t{0} << filled;
      return static_cast<std::int64_t>(value);
    }
  }
  return errors::fail("LEB128 Overflow");
}

errors::Result<float> Reader::f32() {
  if (remaining() < 4) {
    // Uses up the rest of the input, so that later reads fail too instead of starting inside a
    // cut-off value.
    pos_ = input_.size();
    return std::unexpected(short_input());
  }
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= std::uint32_t{input_[pos_ + i]} << (8 * i);
  pos_ += 4;
  return std::bit_cast<float>(bits);
}

errors::Result<std::string> Reader::string() {
  auto n = uvar64();
  if (!n) return std::unexpected(n.error());
  // Comparing with what remains, before the string is built, keeps a huge length from allocating
  // or reading past the input, and avoids a sum that could overflow.
  if (*n > remaining()) {
    pos_ = input_.size();
    return std::unexpected(short_input());
  }
  std::string text(reinterpret_cast<const char*>(input_.data() + pos_),
                   static_cast<std::size_t>(*n));
  pos_ += static_cast<std::size_t>(*n);
  if (!utf8::is_valid(text)) return errors::fail("InvalidUtf8Encoding");
  return text;
}

errors::Result<bool> Reader::tag() {
  auto b = byte();
  if (!b) return std::unexpected(b.error());
  if (*b > 1) return errors::fail("InvalidTagEncoding");
  return *b == 1;
}

errors::Result<std::uint32_t> Reader::variant(std::uint32_t variants) {
  auto v = uvar64();
  if (!v) return std::unexpected(v.error());
  if (*v > std::numeric_limits<std::uint32_t>::max()) return std::unexpected(out_of_range());
  // With `variants` 3, the indexes 0 to 2 pass and 3 is an invalid value; numbers beyond 32 bits
  // have already failed as out of range.
  if (*v >= variants) {
    return std::unexpected(invalid_value(*v, fmt::format("variant index 0 <= i < {}", variants)));
  }
  return static_cast<std::uint32_t>(*v);
}

errors::Result<std::uint64_t> Reader::count() { return uvar64(); }

// A hint, not a limit: for 16-byte elements at most 65536 are reserved, and a longer sequence can
// still grow as its elements arrive. Size 0 counts as 1 to avoid dividing by zero.
std::size_t Reader::reserve_for(std::uint64_t count, std::size_t element_size) {
  const std::size_t bound = kMaxReserveBytes / std::max<std::size_t>(element_size, 1);
  return static_cast<std::size_t>(std::min<std::uint64_t>(count, bound));
}

}  // namespace surface::payload
