#pragma once

// Small UTF-8 helpers shared by the key types, their text forms and the
// keyboard encoder.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace input_types {

inline constexpr char32_t kReplacementChar = U'\uFFFD';

// A Unicode scalar value: at most U+10FFFF and not a surrogate.
constexpr bool is_scalar_value(char32_t c) {
  return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Appends `c` in UTF-8; a value that is no scalar value is written as U+FFFD.
void append_utf8(std::string& out, char32_t c);
std::string to_utf8(char32_t c);

// The character when `text` is exactly one well-formed UTF-8 scalar value.
std::optional<char32_t> single_scalar(std::string_view text);

// Decodes `text`; every ill-formed byte becomes U+FFFD.
std::vector<char32_t> decode_utf8_lossy(std::string_view text);

// The Unicode White_Space property.
bool is_white_space(char32_t c);

// `text` without white space (of the White_Space property) at either end.
std::string_view trim_white_space(std::string_view text);

}  // namespace input_types
