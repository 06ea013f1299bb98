/*
 * Validates UTF-8 and decodes it one character at a time. sequence_length judges the sequence at
 * one position and both public functions rely on it, so they agree on what is valid: check_utf8
 * steps from sequence to sequence until one fails, while decode_utf8_lossy turns a failure into
 * U+FFFD and moves past it. No state is kept between calls; the decoder's caller holds the
 * position.
 */
#include "cell/utf8-check.h"

#include <string>

#include <fmt/format.h>

namespace cell {

std::string Utf8Error::to_string() const {
  if (error_len) {
    return fmt::format("invalid utf-8 sequence of {} bytes from index {}", *error_len, valid_up_to);
  }
  return fmt::format("incomplete utf-8 byte sequence from index {}", valid_up_to);
}

namespace {

bool is_cont(unsigned char b) { return (b & 0xc0) == 0x80; }

// Length of the sequence starting at pos, or the Utf8Error that stops it.
// Returns 0 with `err` set on failure.
std::size_t sequence_length(std::string_view s, std::size_t pos, Utf8Error& err) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b = at(pos);
  if (b < 0x80) return 1;
  std::size_t width = 0;
  unsigned char lo = 0x80, hi = 0xbf;
  // 0xc0 and 0xc1 could only begin overlong forms, so they fall to the last branch along with
  // stray continuation bytes and bytes above 0xf4.
  if (b >= 0xc2 && b <= 0xdf) {
    width = 2;
  } else if (b >= 0xe0 && b <= 0xef) {
    width = 3;
    if (b == 0xe0) lo = 0xa0;
    // Keeps out the surrogates: ed a0 80 would be U+D800, and it stops at a0 with length 1.
    if (b == 0xed) hi = 0x9f;
  } else if (b >= 0xf0 && b <= 0xf4) {
    width = 4;
    if (b == 0xf0) lo = 0x90;
    if (b == 0xf4) hi = 0x8f;
  } else {
    err = {pos, 1};
    return 0;
  }
  for (std::size_t i = 1; i < width; ++i) {
    if (pos + i >= s.size()) {
      err = {pos, std::nullopt};
      return 0;
    }
    const unsigned char c = at(pos + i);
    const bool ok = i == 1 ? (c >= lo && c <= hi) : is_cont(c);
    if (!ok) {
      // The failing byte is not counted, since it may start a character itself: e2 82 41 gives
      // length 2, and 41 is read next.
      err = {pos, static_cast<std::uint8_t>(i)};
      return 0;
    }
  }
  return width;
}

}  // namespace

std::optional<Utf8Error> check_utf8(std::string_view bytes) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    Utf8Error err;
    const std::size_t n = sequence_length(bytes, pos, err);
    if (n == 0) return err;
    pos += n;
  }
  return std::nullopt;
}

// `pos` must be below text.size(), because the lead byte is read without a check.
char32_t decode_utf8_lossy(std::string_view text, std::size_t& pos) {
  Utf8Error err;
  const std::size_t n = sequence_length(text, pos, err);
  if (n == 0) {
    // A sequence cut off by the end has no error_len; the whole rest is then consumed and gives a
    // single U+FFFD.
    pos += err.error_len.value_or(static_cast<std::uint8_t>(text.size() - pos));
    return U'\uFFFD';
  }
  const auto at = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[i])); };
  char32_t cp;
  switch (n) {
    case 1: cp = at(pos); break;
    case 2: cp = ((at(pos) & 0x1f) << 6) | (at(pos + 1) & 0x3f); break;
    case 3: cp = ((at(pos) & 0x0f) << 12) | ((at(pos + 1) & 0x3f) << 6) | (at(pos + 2) & 0x3f); break;
    default:
      cp = ((at(pos) & 0x07) << 18) | ((at(pos + 1) & 0x3f) << 12) | ((at(pos + 2) & 0x3f) << 6) |
           (at(pos + 3) & 0x3f);
      break;
  }
  pos += n;
  return cp;
}

}  // namespace cell
