#include "escape-parser/tmux-cc/utf8.h"

#include <cstring>

namespace escape_parser::tmux_cc {
namespace {

// The end of the run of ASCII bytes that starts at `i`, eight bytes per step.
std::size_t skip_ascii(std::string_view s, std::size_t i) {
  const char* p = s.data() + i;
  const char* end = s.data() + s.size();
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if ((word & kHighBits) != 0) break;
    p += 8;
  }
  while (p < end && static_cast<unsigned char>(*p) < 0x80) ++p;
  return static_cast<std::size_t>(p - s.data());
}

}  // namespace

std::optional<cell::Utf8Error> check_utf8(std::string_view bytes) {
  const std::size_t ascii = skip_ascii(bytes, 0);
  auto failure = cell::check_utf8(bytes.substr(ascii));
  if (failure) failure->valid_up_to += ascii;
  return failure;
}

std::string decode_utf8_lossy(std::string_view bytes) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t ascii_end = skip_ascii(bytes, i);
    out.append(bytes.substr(i, ascii_end - i));
    i = ascii_end;
    if (i == bytes.size()) break;
    const std::size_t start = i;
    if (cell::decode_utf8_lossy(bytes, i) == U'\uFFFD') {
      out.append(kReplacement);  // also right for a U+FFFD that was there already
    } else {
      out.append(bytes.substr(start, i - start));
    }
  }
  return out;
}

}  // namespace escape_parser::tmux_cc
