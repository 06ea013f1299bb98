#pragma once

// The one display-width rule of the system: how many columns a grapheme
// takes under a Unicode version, with the ambiguous-width option and
// per-character overrides; and whether a grapheme shows as text or emoji.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace cell {

enum class WidthClass : std::uint8_t {
  One = 0,
  Two = 1,
  NonPrint = 2,
  Combining = 3,
  Ambiguous = 4,
  PrivateUse = 5,
  Unassigned = 6,
  WidenedIn9 = 7,
  NonCharacter = 8,
};

using CellWidthMap = std::unordered_map<char32_t, std::uint8_t>;

struct UnicodeVersion {
  std::uint8_t version = 14;
  bool ambiguous_are_wide = false;
  // Per-character widths (0, 1 or 2) from the configuration's cell_widths.
  std::shared_ptr<const CellWidthMap> cell_widths;

  friend bool operator==(const UnicodeVersion& a, const UnicodeVersion& b) {
    return a.version == b.version && a.ambiguous_are_wide == b.ambiguous_are_wide &&
           (a.cell_widths == b.cell_widths ||
            (a.cell_widths && b.cell_widths && *a.cell_widths == *b.cell_widths));
  }
};

enum class Presentation : std::uint8_t { Text, Emoji };

WidthClass width_class(char32_t c);
// The width of one class under a version (Ambiguous as 1 or 2, Unassigned as 1).
std::size_t class_width(WidthClass cls, const UnicodeVersion& version);
bool has_emoji_presentation(char32_t c);

// Columns of one grapheme (0, 1 or 2); a null version means the default
// (version 14, ambiguous narrow, no overrides).
std::size_t grapheme_column_width(std::string_view grapheme, const UnicodeVersion* version = nullptr);
// True when every character is white space (also for an empty text).
bool grapheme_is_white_space(std::string_view grapheme);
// Emoji or text presentation, whatever the Unicode version.
Presentation grapheme_presentation(std::string_view grapheme);
// Columns of a text: the sum of grapheme_column_width over its graphemes.
std::size_t unicode_column_width(std::string_view text, const UnicodeVersion* version = nullptr);

// The bytes at the start of `text` that continue `grapheme` (one whole
// cluster) rather than start a cluster of their own: the marks, joiners,
// selectors and modifiers that a cluster takes after it.
std::size_t grapheme_continuation_length(std::string_view grapheme, std::string_view text);

// Where the last grapheme of `text` starts (0 for an empty text).
std::size_t last_grapheme_start(std::string_view text);

// Calls fn(grapheme) for each extended grapheme cluster of the UTF-8 text.
template <class Fn>
void for_each_grapheme(std::string_view text, Fn&& fn);

namespace detail {
// Length in bytes of the grapheme that starts at `pos`.
std::size_t next_grapheme_length(std::string_view text, std::size_t pos);
}  // namespace detail

template <class Fn>
void for_each_grapheme(std::string_view text, Fn&& fn) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t n = detail::next_grapheme_length(text, pos);
    fn(text.substr(pos, n));
    pos += n;
  }
}

}  // namespace cell
