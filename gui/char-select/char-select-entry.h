#pragma once

// The character selector's entries and its filter, apart from the window:
// the entry list built from the recents and the static tables, and the
// matching of a typed filter (by name, or by code point for "1f600" and
// "U+1F600") that gives the rows in display order.
//
//   auto entries = build_char_entries(recents);
//   auto rows = filter_char_entries(entries, "heart eyes", CharSelectGroup::SmileysAndEmotion);

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/actions/overlay-args.h"
#include "gui/overlay/fuzzy-match.h"
#include "gui/recent-entries/recent-files.h"

namespace gui::char_select {

using config::CharSelectGroup;

// "Recent", "Emotion", ..., "Short Codes".
std::string_view group_label(CharSelectGroup group);

struct CharSelectEntry {
  std::string_view name;   // borrowed from the tables or the recents list
  std::string_view emoji;  // the emoji's text; empty for a single code point
  char32_t code_point = 0;
  CharSelectGroup group = CharSelectGroup::UnicodeNames;

  std::string text() const;
};

// "U+1F44D U+1F3FB": each character of `text` in upper-case hexadecimal.
std::string format_codepoints(std::string_view text);

// Recents (names borrowed from `recents`, which must outlive the list), then
// the emoji with their variants and shortcodes, the Unicode names and the
// nerd-font names. Recents with an empty glyph are skipped.
std::vector<CharSelectEntry> build_char_entries(const std::vector<recent_entries::RecentEmoji>& recents);

// "U+" and the filter in upper case for hexadecimal digits, the filter
// itself when it starts with "U+", else none.
std::optional<std::string> codepoint_query(std::string_view filter);

struct CharMatch {
  std::string text;
  std::size_t index = 0;
  std::uint32_t score = 0;
};

// One entry against the parsed filter; none when it does not match.
std::optional<CharMatch> charselect_match_entry(const overlay::FuzzyPattern& pattern, std::string_view filter,
                                                const std::optional<std::string>& query, std::size_t index,
                                                const CharSelectEntry& entry, overlay::FuzzyScratch& scratch);

// Indices into `entries` in display order: the group's entries for an empty
// filter; otherwise every entry that matches, one per inserted text, best
// first.
std::vector<std::size_t> filter_char_entries(const std::vector<CharSelectEntry>& entries, std::string_view filter,
                                             CharSelectGroup group);

}  // namespace gui::char_select
