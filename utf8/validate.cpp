/*
 * Finds or replaces ill-formed UTF-8 by switching between two steps: a quick skip over ASCII, then
 * `decode_at` for the one sequence that stopped it. `check` returns at the first failure, while
 * `replace_invalid` goes on to the end.
 */
#include "utf8/validate.h"

#include <cstring>

#include <fmt/format.h>

#include "utf8/decode.h"

namespace utf8 {
namespace {

constexpr std::string_view kReplacementText = "\xEF\xBF\xBD";

// The end of the run of ASCII bytes that starts at `i`, eight bytes a step:
// most texts checked here are mostly ASCII.
std::size_t skip_ascii(std::string_view s, std::size_t i) {
  const char* p = s.data() + i;
  const char* const end = s.data() + s.size();
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  while (end - p >= 8) {
    std::uint64_t word;
    // Copying avoids an unaligned read through a cast pointer.
    std::memcpy(&word, p, 8);
    // Some byte here is 0x80 or more; the byte loop below finds which.
    if ((word & kHighBits) != 0) break;
    p += 8;
  }
  while (p < end && static_cast<unsigned char>(*p) < 0x80) ++p;
  return static_cast<std::size_t>(p - s.data());
}

}  // namespace

std::string Utf8Error::to_string() const {
  if (error_len) {
    return fmt::format("invalid utf-8 sequence of {} bytes from index {}", *error_len, valid_up_to);
  }
  return fmt::format("incomplete utf-8 byte sequence from index {}", valid_up_to);
}

std::optional<Utf8Error> check(std::string_view bytes) {
  std::size_t pos = skip_ascii(bytes, 0);
  while (pos < bytes.size()) {
    const Decoded d = decode_at(bytes, pos);
    if (!d.value) {
      if (d.truncated) return Utf8Error{pos, std::nullopt};
      return Utf8Error{pos, static_cast<std::uint8_t>(d.length)};
    }
    pos = skip_ascii(bytes, pos + d.length);
  }
  return std::nullopt;
}

bool is_valid(std::string_view bytes) { return !check(bytes); }

std::string replace_invalid(std::string_view bytes) {
  std::string out;
  // A starting size only: one bad byte grows to three.
  out.reserve(bytes.size());
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t ascii_end = skip_ascii(bytes, pos);
    out.append(bytes.substr(pos, ascii_end - pos));
    pos = ascii_end;
    // The text may end with the ASCII run, which leaves nothing to decode.
    if (pos == bytes.size()) break;
    const Decoded d = decode_at(bytes, pos);
    if (d.value) {
      out.append(bytes.substr(pos, d.length));
    } else {
      out.append(kReplacementText);
    }
    pos += d.length;
  }
  return out;
}

}  // namespace utf8
