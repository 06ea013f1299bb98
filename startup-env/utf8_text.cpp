#include "startup-env/utf8_text.h"

#include <cstddef>

namespace startup_env {
namespace {

struct Sequence {
  bool valid;
  std::size_t length;  // of the valid sequence, or of the maximal invalid prefix (at least 1)
};

// Follows the well-formed byte table of Unicode: no overlongs, no surrogates,
// nothing above U+10FFFF. An invalid sequence covers its lead byte and the
// continuation bytes that could still have belonged to it, so that each
// maximal invalid prefix becomes one replacement character.
Sequence next_sequence(std::string_view s, std::size_t pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b = byte(pos);
  if (b < 0x80) return {true, 1};
  std::size_t need = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    need = 1;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 2;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 3;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return {false, 1};
  }
  std::size_t i = 1;
  for (; i <= need; ++i) {
    if (pos + i >= s.size()) return {false, i};
    unsigned char c = byte(pos + i);
    unsigned char l = i == 1 ? lo : 0x80, h = i == 1 ? hi : 0xBF;
    if (c < l || c > h) return {false, i};
  }
  return {true, need + 1};
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    Sequence seq = next_sequence(bytes, pos);
    if (!seq.valid) return false;
    pos += seq.length;
  }
  return true;
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size();) {
    Sequence seq = next_sequence(bytes, pos);
    if (seq.valid) {
      out.append(bytes.substr(pos, seq.length));
    } else {
      out += "\xEF\xBF\xBD";
    }
    pos += seq.length;
  }
  return out;
}

}  // namespace startup_env
