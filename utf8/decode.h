#pragma once

// Reading UTF-8: one sequence at a time, or a whole text with each ill-formed
// part read as U+FFFD. Well-formed means exactly the sequences of the Unicode
// byte table: no overlong forms, no surrogates, nothing above U+10FFFF.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace utf8 {

inline constexpr char32_t kReplacementChar = U'\uFFFD';

// A Unicode scalar value: at most U+10FFFF and not a surrogate.
constexpr bool is_scalar_value(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

struct Decoded {
  // None for an ill-formed sequence.
  std::optional<char32_t> value;
  // Bytes of the sequence; for an ill-formed one, of its maximal ill-formed
  // part (at least one byte), so that each such part stands for one U+FFFD.
  std::size_t length = 1;
  // Ill-formed only because the text ends inside the sequence.
  bool truncated = false;
};

// Decodes the sequence that starts at `pos`, which must be inside `text`.
// Inline: the terminal's text paths call it once per character.
inline Decoded decode_at(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(pos);
  if (lead < 0x80) return {lead, 1};

  std::size_t need = 0;
  std::uint8_t low = 0x80;  // range of the byte after the lead
  std::uint8_t high = 0xBF;
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {std::nullopt, 1};
  }
  for (std::size_t k = 1; k <= need; ++k) {
    if (pos + k >= text.size()) return {std::nullopt, k, true};
    const std::uint8_t b = byte(pos + k);
    if (b < low || b > high) return {std::nullopt, k};
    low = 0x80;
    high = 0xBF;
    value = (value << 6) | (b & 0x3F);
  }
  return {value, need + 1};
}

// The character at `pos` (U+FFFD for an ill-formed part); moves `pos` past it.
char32_t next_lossy(std::string_view text, std::size_t& pos);

// Every character of `text`, each ill-formed part as one U+FFFD.
std::vector<char32_t> decode_lossy(std::string_view text);

// The character when `text` is exactly one well-formed sequence.
std::optional<char32_t> single_scalar(std::string_view text);

}  // namespace utf8
