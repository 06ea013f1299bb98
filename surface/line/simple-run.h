#pragma once

// A run of "simple" characters: each one is an extended grapheme cluster of
// its own, one ASCII byte takes one column and any other character two.
// This file defines which characters are simple, read straight from their
// UTF-8 bytes. The printer finds such runs (ideographs, kana, emoji faces
// between spaces) and marks their wide columns as it goes; lines store them
// without looking at each character again.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace surface {

constexpr bool is_printable_ascii(unsigned char byte) { return byte >= 0x20 && byte < 0x7f; }

// The four bytes from `p` as one number, the first one highest.
constexpr std::uint32_t four_bytes_at(const unsigned char* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The four bytes of the text from `pos` (below its size) the same way;
// bytes past the end read as zeros, which no character test below takes.
inline std::uint32_t four_bytes_of(std::string_view text, std::size_t pos) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + pos;
  const std::size_t left = text.size() - pos;
  if (left >= 4) return four_bytes_at(p);
  std::uint32_t four = 0;
  for (std::size_t k = 0; k < left; ++k) four |= std::uint32_t{p[k]} << (24 - 8 * k);
  return four;
}

// Whether the four bytes start with an ideograph from U+4E00 to U+9FFF:
// a lead of E4 (then a second byte of B8 or above) to E9 and two
// continuation bytes.
constexpr bool ideograph_first(std::uint32_t four) {
  return four - 0xE4B80000u < 0xE9C00000u - 0xE4B80000u && (four & 0x00C0C000u) == 0x00808000u;
}

// Whether the four bytes start with a kana from U+3041 to U+3096: E3 81 81
// to E3 82 96, the last one a continuation byte.
constexpr bool kana_first(std::uint32_t four) {
  return four - 0xE3818100u < 0xE3829700u - 0xE3818100u && (four & 0x0000C000u) == 0x00008000u;
}

// Whether the four bytes are an emoji face from U+1F600 to U+1F64F: F0 9F
// 98 80 to F0 9F 99 8F, the last one a continuation byte.
constexpr bool emoji_face(std::uint32_t four) {
  return four - 0xF09F9880u < 0xF09F9990u - 0xF09F9880u && (four & 0x000000C0u) == 0x00000080u;
}

// Whether the four bytes start with a space before a byte of 0x80 or
// above, or with two spaces before one: neither begins a long ASCII run.
constexpr bool spaces_before_non_ascii(std::uint32_t four) {
  return (four >> 16) - 0x2080u < 0x80u || (four >> 8) - 0x202080u < 0x80u;
}

// A simple character: a cluster of its own next to any other such
// character (its grapheme break property is Other and it joins no conjunct),
// with a width that no width setting in use changes: printable ASCII,
// ideographs, kana and, with `emoji_faces` (Unicode 9 on), the emoticon
// faces. Returns the length of the one at `pos` (below the text's size),
// 0 for anything else.
inline std::size_t simple_char_length_at(std::string_view text, std::size_t pos,
                                         bool emoji_faces) {
  const auto first = static_cast<unsigned char>(text[pos]);
  if (first < 0x80) return is_printable_ascii(first) ? 1 : 0;
  const std::uint32_t four = four_bytes_of(text, pos);
  if (ideograph_first(four) || kana_first(four)) return 3;
  return emoji_faces && emoji_face(four) ? 4 : 0;
}

// Bytes of the simple character whose first byte is `lead`.
constexpr std::size_t simple_char_length(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xF0 ? 3 : 4;
}

// Columns of the simple character whose first byte is `lead`.
constexpr std::size_t simple_char_width(unsigned char lead) { return lead < 0x80 ? 1 : 2; }

// The columns of a run that start a wide character: bit c % 64 of word
// c / 64 for column c of the run, the bits past its last column clear. A
// run handed over at once spans at most kColumns columns.
struct WideMarks {
  static constexpr std::size_t kWords = 4;
  static constexpr std::size_t kColumns = 64 * kWords;

  std::array<std::uint64_t, kWords> words;

  // The marks of the run less its first `columns` columns (fewer than 64).
  void drop_front(std::size_t columns) {
    for (std::size_t i = 0; i < kWords; ++i) {
      const std::uint64_t next = i + 1 < kWords ? words[i + 1] : 0;
      words[i] = columns == 0 ? words[i] : words[i] >> columns | next << (64 - columns);
    }
  }
};

// The marks of a simple run of at most WideMarks::kColumns columns, read
// from its lead bytes.
constexpr WideMarks wide_marks_of(std::string_view run) {
  WideMarks marks{};
  std::size_t column = 0;
  for (std::size_t i = 0; i < run.size();
       i += simple_char_length(static_cast<unsigned char>(run[i]))) {
    const auto lead = static_cast<unsigned char>(run[i]);
    if (simple_char_width(lead) == 2) marks.words[column / 64] |= std::uint64_t{1} << (column % 64);
    column += simple_char_width(lead);
  }
  return marks;
}

}  // namespace surface
