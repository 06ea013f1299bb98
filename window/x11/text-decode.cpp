/*
 * Turns selection bytes into valid UTF-8. The first two bytes choose between from_utf16, in either
 * byte order, and a UTF-8 pass that replaces bad sequences. Both paths replace what they can't
 * decode, so decoding has no failure result.
 */
#include "window/x11/text-decode.h"

#include "utf8/encode.h"
#include "utf8/validate.h"

namespace window::x11 {
namespace {

std::string from_utf16(std::span<const unsigned char> bytes, bool little_endian) {
  std::string out;
  const std::size_t units = bytes.size() / 2;
  auto unit = [&](std::size_t i) -> char32_t {
    const unsigned a = bytes[2 * i], b = bytes[2 * i + 1];
    return little_endian ? (b << 8) | a : (a << 8) | b;
  };
  for (std::size_t i = 0; i < units; ++i) {
    const char32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      const char32_t low = unit(i + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // For the pair D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra ++i
        // skips the low half, which would otherwise come out as U+FFFD.
        utf8::append(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    utf8::append(out, (u >= 0xD800 && u <= 0xDFFF) ? U'\uFFFD' : u);
  }
  return out;
}

}  // namespace

std::string decode_utf16_or_utf8(std::span<const unsigned char> bytes) {
  const std::string_view as_text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (bytes.size() < 2) return utf8::replace_invalid(as_text);
  const unsigned char a = bytes[0], b = bytes[1];
  if ((a == 0xFF && b == 0xFE) || (a != 0 && b == 0)) return from_utf16(bytes, true);
  if ((a == 0xFE && b == 0xFF) || (a == 0 && b != 0)) return from_utf16(bytes, false);
  return utf8::replace_invalid(as_text);
}

}  // namespace window::x11
