#pragma once

// Character boundaries in UTF-8 text: where it may be cut without splitting a
// sequence. Every byte that is not a continuation byte (10xxxxxx) starts a
// character; a stray continuation byte joins the character before it.

#include <cstddef>
#include <string_view>

namespace utf8 {

constexpr bool is_continuation_byte(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// True at either end of `text` and before each byte that starts a character;
// false past the end.
constexpr bool is_char_boundary(std::string_view text, std::size_t index) {
  if (index >= text.size()) return index == text.size();
  return !is_continuation_byte(text[index]);
}

// The last boundary at or before `index` (the end when `index` is past it).
constexpr std::size_t floor_char_boundary(std::string_view text, std::size_t index) {
  if (index >= text.size()) return text.size();
  while (index > 0 && is_continuation_byte(text[index])) --index;
  return index;
}

// The first boundary at or after `index` (the end when `index` is past it).
constexpr std::size_t ceil_char_boundary(std::string_view text, std::size_t index) {
  while (index < text.size() && is_continuation_byte(text[index])) ++index;
  return index < text.size() ? index : text.size();
}

// The text without its last character (a stray continuation byte goes
// with it); empty text stays empty. For typed text that Backspace shortens.
constexpr std::string_view without_last_char(std::string_view text) {
  if (text.empty()) return text;
  return text.substr(0, floor_char_boundary(text, text.size() - 1));
}

}  // namespace utf8
