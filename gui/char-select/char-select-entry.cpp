/*
 * Turns the recents and the static tables into one flat list, then answers a typed filter with
 * indices into that list. Each entry is scored by name and, when the filter can be read as a code
 * point, also by its formatted code points; the better score counts. Matches that would insert the
 * same text are then merged and sorted by score. Entries hold views, so the list depends on the
 * recents it was built from staying in place.
 */
#include "gui/char-select/char-select-entry.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "gui/char-select/char-tables.h"
#include "gui/overlay/parallel-match.h"
#include "utf8/decode.h"
#include "utf8/encode.h"
#include "vantile/nerd-fonts/nerd-font-glyphs.h"

namespace gui::char_select {

namespace {

// The highest possible score, so no fuzzy score can rank above an exact match.
constexpr std::uint32_t kExact = std::numeric_limits<std::uint32_t>::max();

// Adds to `out` without clearing it, so a caller that reuses a buffer must clear it first.
void append_codepoints(std::string_view text, std::string& out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::size_t pos = 0;
  bool first = true;
  while (pos < text.size()) {
    const char32_t c = utf8::next_lossy(text, pos);
    if (!first) out += ' ';
    first = false;
    out += "U+";
    char digits[8];
    int n = 0;
    std::uint32_t v = c;
    // Digits come out lowest first and are written back in reverse: 0x1F600 gives 0, 0, 6, F, 1,
    // then "1F600". The do-while still yields one digit for zero, and there is no padding, so 'A'
    // is "U+41".
    do {
      digits[n++] = kHex[v & 0xF];
      v >>= 4;
    } while (v != 0);
    while (n > 0) out += digits[--n];
  }
}

}  // namespace

std::string_view group_label(CharSelectGroup group) {
  using G = CharSelectGroup;
  switch (group) {
    case G::RecentlyUsed: return "Recent";
    case G::SmileysAndEmotion: return "Emotion";
    case G::PeopleAndBody: return "People";
    case G::AnimalsAndNature: return "Animals";
    case G::FoodAndDrink: return "Food";
    case G::TravelAndPlaces: return "Travel";
    case G::Activities: return "Activities";
    case G::Objects: return "Objects";
    case G::Symbols: return "Symbols";
    case G::Flags: return "Flags";
    case G::NerdFonts: return "NerdFonts";
    case G::UnicodeNames: return "Unicode";
    case G::ShortCodes: return "Short Codes";
  }
  // Reached only by a value outside the enumerators, which a cast from an integer can produce.
  return "?";
}

std::string CharSelectEntry::text() const {
  // The table text wins when present, since an emoji may need several code points and `code_point`
  // holds just one.
  if (!emoji.empty()) return std::string(emoji);
  std::string out;
  utf8::append(out, code_point);
  return out;
}

std::string format_codepoints(std::string_view text) {
  std::string out;
  append_codepoints(text, out);
  return out;
}

std::vector<CharSelectEntry> build_char_entries(const std::vector<recent_entries::RecentEmoji>& recents) {
  std::vector<CharSelectEntry> out;
  out.reserve(180000);
  for (const auto& r : recents) {
    if (r.glyph.empty()) continue;  // only a hand-edited file has one
    CharSelectEntry e{r.name, {}, 0, CharSelectGroup::RecentlyUsed};
    // A known emoji borrows the table's text, so all its code points are kept. Any other glyph is
    // cut to its first code point: "xy" becomes "x".
    if (const EmojiVariant* emoji = find_emoji(r.glyph)) {
      e.emoji = emoji->text;
    } else {
      std::size_t pos = 0;
      e.code_point = utf8::next_lossy(r.glyph, pos);
    }
    out.push_back(e);
  }
  for (const Emoji& emoji : emoji_list()) {
    out.push_back({emoji.name, emoji.text, 0, emoji.group});
    for (const auto& v : emoji.skin_tones) out.push_back({v.name, v.text, 0, emoji.group});
    // A shortcode becomes an entry of its own, with the code as its name and the emoji's text, so
    // it can be matched by name like the rest.
    for (std::string_view code : emoji.shortcodes) out.push_back({code, emoji.text, 0, CharSelectGroup::ShortCodes});
  }
  for (const NamedChar& c : unicode_names()) out.push_back({c.name, {}, c.code_point, CharSelectGroup::UnicodeNames});
  for (const auto& g : vantile::nerd_font_glyphs()) out.push_back({g.name, {}, g.code_point, CharSelectGroup::NerdFonts});
  return out;
}

std::optional<std::string> codepoint_query(std::string_view filter) {
  // A word made only of hexadecimal letters counts too: "face" gives "U+FACE". It is still matched
  // by name, because the query only adds a second way to score.
  if (!filter.empty() && std::all_of(filter.begin(), filter.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
      })) {
    std::string out = "U+";
    for (char c : filter) out += static_cast<char>(c >= 'a' ? c - 32 : c);
    return out;
  }
  if (filter.size() > 1 && filter.starts_with("U+")) return std::string(filter);
  return std::nullopt;
}

// The name and the code points are scored apart and the higher score is kept. `query` is computed
// once by the caller, as it is the same for every entry.
std::optional<CharMatch> charselect_match_entry(const overlay::FuzzyPattern& pattern, std::string_view filter,
                                                const std::optional<std::string>& query, std::size_t index,
                                                const CharSelectEntry& entry, overlay::FuzzyScratch& scratch) {
  std::optional<std::uint32_t> score = pattern.score_unsigned(entry.name, scratch);
  const bool exact_name = entry.name == filter;
  if (score && exact_name) score = kExact;
  if (query) {
    // Kept between entries: most are formatted and dropped.
    thread_local std::string codes;
    codes.clear();
    if (!entry.emoji.empty()) {
      append_codepoints(entry.emoji, codes);
    } else {
      // Four bytes hold the longest UTF-8 sequence.
      char one[4];
      append_codepoints(std::string_view(one, utf8::encode(entry.code_point, one)), codes);
    }
    std::optional<std::uint32_t> by_code;
    // The formatted text is upper case, as is a query made from bare digits, so "1f600" equals
    // "U+1F600" here and gets the top score.
    if (codes == *query) {
      by_code = kExact;
    } else {
      by_code = pattern.score_unsigned(codes, scratch);
      if (by_code && exact_name) by_code = kExact;
    }
    if (by_code && (!score || *by_code > *score)) score = by_code;
  }
  if (!score) return std::nullopt;
  return CharMatch{entry.text(), index, *score};
}

std::vector<std::size_t> filter_char_entries(const std::vector<CharSelectEntry>& entries, std::string_view filter,
                                             CharSelectGroup group) {
  std::vector<std::size_t> out;
  // Only an empty filter looks at `group`; typed text searches all groups. This path keeps list
  // order and doesn't merge equal texts.
  if (filter.empty()) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].group == group) out.push_back(i);
    }
    return out;
  }
  const overlay::FuzzyPattern pattern(filter);
  const auto query = codepoint_query(filter);
  auto matches = overlay::parallel_match<CharMatch>(
      entries.size(), [&](std::size_t i, overlay::FuzzyScratch& scratch) {
        return charselect_match_entry(pattern, filter, query, i, entries[i], scratch);
      });
  // One row per inserted text: the best, the first among equals.
  std::unordered_map<std::string_view, std::size_t> best;
  // Holds positions in `matches`, one slot per text, while `best` maps a text to its slot. The
  // map's keys are views into `matches`, which must therefore not change while the map is in use.
  std::vector<std::size_t> kept;
  for (std::size_t m = 0; m < matches.size(); ++m) {
    auto [it, fresh] = best.try_emplace(matches[m].text, kept.size());
    if (fresh) {
      kept.push_back(m);
    } else if (matches[m].score > matches[kept[it->second]].score) {
      // The better match takes over the slot of the earlier one. With scores A 50, B 70, A 90,
      // `kept` goes from [0] to [0, 1] to [2, 1]. An equal score changes nothing.
      kept[it->second] = m;
    }
  }
  // Stable, so texts with equal scores stay in the order in which they were first met.
  std::stable_sort(kept.begin(), kept.end(),
                   [&](std::size_t a, std::size_t b) { return matches[a].score > matches[b].score; });
  out.reserve(kept.size());
  for (std::size_t m : kept) out.push_back(matches[m].index);
  return out;
}

}  // namespace gui::char_select
