#pragma once

// A run of "simple" characters: each one is an extended grapheme cluster of
// its own, one ASCII byte takes one column and any other character two.
// The printer finds such runs (ideographs, kana, emoji faces between
// spaces) and marks their wide columns as it goes; lines store them without
// looking at each character again.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace surface {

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
