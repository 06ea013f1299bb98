/*
 * Picks one of four byte layouts by the size of the code point. Both string forms end in the array
 * form, so the swap to U+FFFD happens in one place.
 */
#include "utf8/encode.h"

#include "utf8/decode.h"

namespace utf8 {

std::size_t encode(char32_t c, char (&out)[4]) {
  if (!is_scalar_value(c)) c = kReplacementChar;
  const auto put = [&](std::size_t i, char32_t b) { out[i] = static_cast<char>(b); };
  if (c < 0x80) {
    put(0, c);
    return 1;
  }
  if (c < 0x800) {
    // U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
    put(0, 0xC0 | (c >> 6));
    put(1, 0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    put(0, 0xE0 | (c >> 12));
    put(1, 0x80 | ((c >> 6) & 0x3F));
    put(2, 0x80 | (c & 0x3F));
    return 3;
  }
  put(0, 0xF0 | (c >> 18));
  put(1, 0x80 | ((c >> 12) & 0x3F));
  put(2, 0x80 | ((c >> 6) & 0x3F));
  put(3, 0x80 | (c & 0x3F));
  return 4;
}

std::string encode(char32_t c) {
  std::string out;
  append(out, c);
  return out;
}

void append(std::string& out, char32_t c) {
  char bytes[4];
  out.append(bytes, encode(c, bytes));
}

}  // namespace utf8
