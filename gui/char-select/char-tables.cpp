/*
 * Parses the embedded tab-separated tables into lists that are built on first use and kept for the
 * life of the process. Names and texts are views into the embedded bytes, so nothing is copied and
 * the results can be held freely. The lookup by text is built from the emoji list and is likewise
 * kept.
 */
#include "gui/char-select/char-tables.h"

#include <charconv>
#include <unordered_map>

#include "gui/char-select/embedded-char-tables.h"

namespace gui::char_select {

namespace {

std::string_view table(std::string_view name) {
  for (const auto& t : embedded_char_tables()) {
    if (t.name == name) return {reinterpret_cast<const char*>(t.data.data()), t.data.size()};
  }
  // An unknown name gives an empty text, which parses to no rows.
  return {};
}

// Calls `row(fields)` for each tab-separated line.
template <std::size_t N, class Row>
void for_each_row(std::string_view text, Row&& row) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // A last line without a newline is still read, as this then steps past the end and stops the
    // loop.
    pos = end + 1;
    std::array<std::string_view, N> fields{};
    std::size_t start = 0;
    for (std::size_t i = 0; i < N; ++i) {
      // The last field takes the rest of the line, tabs included. Fields that a short line lacks
      // stay empty.
      const std::size_t tab = i + 1 < N ? line.find('\t', start) : std::string_view::npos;
      fields[i] = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    row(fields);
  }
}

std::vector<std::string_view> split_commas(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    out.push_back(text.substr(0, comma));
    // "a,b" gives two parts, "a," only one, and an empty text none.
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return out;
}

}  // namespace

std::span<const NamedChar> unicode_names() {
  static const std::vector<NamedChar> names = [] {
    std::vector<NamedChar> out;
    out.reserve(160000);
    for_each_row<2>(table("unicode-names.tsv"), [&](const auto& f) {
      // Stays 0 if the field holds no hexadecimal number.
      std::uint32_t cp = 0;
      std::from_chars(f[1].data(), f[1].data() + f[1].size(), cp, 16);
      out.push_back({f[0], static_cast<char32_t>(cp)});
    });
    return out;
  }();
  return names;
}

const std::vector<Emoji>& emoji_list() {
  static const std::vector<Emoji> list = [] {
    std::vector<Emoji> out;
    for_each_row<5>(table("emoji.tsv"), [&](const auto& f) {
      // A "V" row belongs to the emoji read just before it, so the order of rows in the table
      // matters.
      if (f[0] == "V" && !out.empty()) {
        out.back().skin_tones.push_back({f[2], f[3]});
        return;
      }
      Emoji e;
      e.text = f[2];
      e.name = f[3];
      // The group is a single digit, '3' giving 3; an empty field means group 1.
      e.group = static_cast<config::CharSelectGroup>(f[1].empty() ? 1 : f[1][0] - '0');
      e.shortcodes = split_commas(f[4]);
      out.push_back(std::move(e));
    });
    return out;
  }();
  return list;
}

const EmojiVariant* find_emoji(std::string_view text) {
  static const auto by_text = [] {
    std::unordered_map<std::string_view, EmojiVariant> out;
    for (const Emoji& e : emoji_list()) {
      // emplace keeps the first entry when a text occurs twice.
      out.emplace(e.text, EmojiVariant{e.text, e.name});
      for (const auto& v : e.skin_tones) out.emplace(v.text, v);
    }
    return out;
  }();
  auto found = by_text.find(text);
  // The map never changes once built, so the pointer stays good.
  return found == by_text.end() ? nullptr : &found->second;
}

}  // namespace gui::char_select
