#pragma once

// UTF-8 as the state machine reads it: exactly the well-formed sequences of
// the Unicode standard, lead bytes 0xC2 to 0xF4.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace escape_parser {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// Decodes one sequence a byte at a time. Any byte that the sequence cannot
// take makes it ill-formed; that byte is consumed with it.
class Utf8Decoder {
 public:
  enum class Result : std::uint8_t { Pending, Complete, IllFormed };

  Result feed(std::uint8_t byte);
  // Valid after `Complete`.
  char32_t code_point() const { return code_point_; }
  bool idle() const { return state_ == State::Start; }

 private:
  enum class State : std::uint8_t {
    Start,
    WaitLast,
    WaitTwo,
    WaitThree,
    AfterE0,
    AfterED,
    AfterF0,
    AfterF4,
  };

  State state_ = State::Start;
  char32_t code_point_ = 0;
};

// The length of the well-formed sequence that starts at `p` and lies wholly
// within `available` bytes, storing its code point; 0 when there is none.
inline std::size_t complete_utf8_sequence(const std::uint8_t* p, std::size_t available,
                                          char32_t& code_point) {
  auto in = [](std::uint8_t b, std::uint8_t lo, std::uint8_t hi) { return b >= lo && b <= hi; };
  const std::uint8_t lead = p[0];
  if (lead < 0xC2 || lead > 0xF4) return 0;
  if (lead < 0xE0) {
    if (available < 2 || !in(p[1], 0x80, 0xBF)) return 0;
    code_point = char32_t(lead & 0x1F) << 6 | (p[1] & 0x3F);
    return 2;
  }
  if (lead < 0xF0) {
    const std::uint8_t lo = lead == 0xE0 ? 0xA0 : 0x80;
    const std::uint8_t hi = lead == 0xED ? 0x9F : 0xBF;
    if (available < 3 || !in(p[1], lo, hi) || !in(p[2], 0x80, 0xBF)) return 0;
    code_point = char32_t(lead & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    return 3;
  }
  const std::uint8_t lo = lead == 0xF0 ? 0x90 : 0x80;
  const std::uint8_t hi = lead == 0xF4 ? 0x8F : 0xBF;
  if (available < 4 || !in(p[1], lo, hi) || !in(p[2], 0x80, 0xBF) || !in(p[3], 0x80, 0xBF)) {
    return 0;
  }
  code_point = char32_t(lead & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 |
               char32_t(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
  return 4;
}

// Writes the UTF-8 encoding of a scalar value; returns its length (1 to 4).
std::size_t encode_utf8(char32_t c, char (&out)[4]);

// True when the bytes are well-formed UTF-8 throughout.
inline bool is_valid_utf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    if (*p < 0x80) {
      ++p;
      continue;
    }
    char32_t c = 0;
    const std::size_t len = complete_utf8_sequence(p, static_cast<std::size_t>(end - p), c);
    if (len == 0) return false;
    p += len;
  }
  return true;
}

// Appends the UTF-8 encoding of a scalar value.
void append_utf8(std::string& out, char32_t c);

// Calls `f` with each code point of text that is known to be valid UTF-8.
template <class F>
void for_each_code_point(std::string_view text, F&& f) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    if (*p < 0x80) {
      f(char32_t(*p++));
      continue;
    }
    char32_t c = kReplacementCharacter;
    const std::size_t len = complete_utf8_sequence(p, static_cast<std::size_t>(end - p), c);
    f(c);
    p += len == 0 ? 1 : len;
  }
}

}  // namespace escape_parser
