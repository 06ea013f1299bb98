// Key table rows.

#include "gui/listings/key-table-listing.h"

#include <algorithm>

#include <fmt/format.h>

#include "gui/listings/key-caps.h"
#include "gui/listings/lua-literals.h"
#include "utf8/encode.h"

namespace gui::listings {
namespace {

using input_types::KeyCode;
using input_types::Modifiers;

std::string modifiers_text(Modifiers mods, bool want_none) {
  return mods.render({.separator = " | ", .want_none = want_none, .key_cap_rendering = {}});
}

std::string char_text(char32_t c) {
  switch (c) {
    case 8:
      return "Backspace";
    case 9:
      return "Tab";
    case 13:
      return "Enter";
    case 27:
    case 127:
      return "Escape";
    case 32:
      return "Space";
    case 0:
      return "\\0";
    case 10:
      return "\\n";
    default:
      break;
  }
  if (c < 32) return fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
  return utf8::encode(c);
}

// Characters, not bytes.
std::size_t width_of(std::string_view text) {
  // UTF-8 continuation bytes have the form 10xxxxxx, and every other byte starts a character. The
  // arrow "←" is E2 86 90, of which only E2 counts, so its width is 1.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string pad(const std::string& text, std::size_t width) {
  const std::size_t have = width_of(text);
  // Text that is already wide enough is returned whole, never cut.
  return have >= width ? text : text + std::string(width - have, ' ');
}

// Gives the number that orders keys within one kind. Kinds that carry no number give 0 and so
// compare equal among themselves, which is right since the kind is all they have.
std::uint64_t payload(const KeyCode& key) {
  if (auto c = key.as_char()) return *c;
  if (auto raw = key.as_raw_code()) return *raw;
  if (auto phys = key.as_physical()) return static_cast<std::uint64_t>(*phys);
  if (auto n = key.as_numpad()) return *n;
  if (auto n = key.as_function()) return *n;
  return 0;
}

}  // namespace

std::string show_keys_heading(std::string_view title) {
  return fmt::format("{}\n{}\n\n", title, std::string(title.size(), '-'));
}

// Characters come first because they have names of their own. lua_form matters only for physical
// keys, which get the prefix "phys:" instead of the suffix " (Physical)". Composed keys, raw codes
// and the remaining kinds use the debug text.
std::string key_text(const KeyCode& key, bool lua_form) {
  if (auto c = key.as_char()) return char_text(*c);
  if (auto n = key.as_function()) return fmt::format("F{}", *n);
  if (auto n = key.as_numpad()) return fmt::format("Numpad{}", *n);
  if (auto phys = key.as_physical()) {
    return lua_form ? "phys:" + phys->to_string() : phys->to_string() + " (Physical)";
  }
  return key_debug_text(key);
}

std::string key_debug_text(const KeyCode& key) {
  if (auto c = key.as_char()) {
    // Both characters would be misread inside the quotes, so a backslash goes before them. They
    // are ASCII, so the cast to char loses nothing.
    if (*c == '\'' || *c == '\\') return fmt::format("Char('\\{}')", static_cast<char>(*c));
    if (*c < 32 || *c == 127)
      return fmt::format("Char('\\u{{{:x}}}')", static_cast<std::uint32_t>(*c));
    return fmt::format("Char('{}')", utf8::encode(*c));
  }
  // The :? format quotes the text and escapes special characters in it.
  if (const auto* text = key.as_composed()) return fmt::format("Composed({:?})", *text);
  if (auto raw = key.as_raw_code()) return fmt::format("RawCode({})", *raw);
  if (auto phys = key.as_physical()) return fmt::format("Physical({})", phys->variant_name());
  if (auto n = key.as_numpad()) return fmt::format("Numpad({})", *n);
  if (auto n = key.as_function()) return fmt::format("Function({})", *n);
  return std::string(input_types::kind_name(key.kind()));
}

bool key_less(const KeyCode& a, const KeyCode& b) {
  // Comparing kinds first keeps numbers of different kinds apart, and it also ensures that b is
  // composed whenever a is, which the dereference in the next step needs.
  if (a.kind() != b.kind()) return a.kind() < b.kind();
  if (const auto* text = a.as_composed()) return *text < *b.as_composed();
  return payload(a) < payload(b);
}

std::vector<std::pair<config::KeyPress, const config::KeyAssignment*>> listing_order(
    const config::KeyTable& table) {
  std::vector<std::pair<config::KeyPress, const config::KeyAssignment*>> rows;
  rows.reserve(table.size());
  // The rows point at the actions inside the table, so the table must outlive them and stay
  // unchanged while they are used.
  for (const auto& [press, entry] : table) rows.emplace_back(press, &entry.action);
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    // Rows for the same key are ordered by their modifier bits, so the listing does not depend on
    // the table's own order.
    if (a.first.first == b.first.first) return a.first.second.bits() < b.first.second.bits();
    return key_less(a.first.first, b.first.first);
  });
  return rows;
}

std::string padded_rows(const std::vector<std::pair<std::string, std::string>>& cells,
                        const std::vector<std::string>& actions, std::size_t first_width,
                        std::size_t second_width) {
  std::string out;
  // Row i is built from cells[i] and actions[i], so both lists need the same length and order.
  for (std::size_t i = 0; i < cells.size(); ++i) {
    out += fmt::format("\t{}   {}   ->   {}\n", pad(cells[i].first, first_width),
                       pad(cells[i].second, second_width), actions[i]);
  }
  return out;
}

std::string show_keys_table_text(const config::KeyTable& table) {
  std::vector<std::pair<std::string, std::string>> cells;
  // Filled in step with cells, one action per row, as padded_rows expects. Printing waits until
  // the loop ends because the column widths are known only after the last row.
  std::vector<std::string> actions;
  std::size_t mods_width = 0;
  std::size_t key_width = 0;
  for (const auto& [press, action] : listing_order(table)) {
    // An upper-case letter is typed with Shift, which the table folded into
    // the letter; a table that also binds the letter with Shift keeps this
    // entry for the letter typed without it (Caps Lock).
    Modifiers mods = press.second;
    const Modifiers shifted = with_folded_shift(mods, press.first);
    if (shifted != mods && !table.contains({press.first, shifted})) mods = shifted;
    // The widths count "NONE" for a key without modifiers, which prints empty.
    mods_width = std::max(mods_width, modifiers_text(mods, true).size());
    std::string key = key_text(press.first, false);
    // Measured in bytes while pad counts characters, so the column is at least as wide as its
    // longest key: "é" asks for 2 and is padded with one space.
    key_width = std::max(key_width, key.size());
    cells.emplace_back(modifiers_text(mods, false), std::move(key));
    actions.push_back(action->debug_text());
  }
  return padded_rows(cells, actions, mods_width, key_width);
}

std::string show_keys_table_lua(const config::KeyTable& table, std::size_t indent) {
  std::string out;
  for (const auto& [press, action] : listing_order(table)) {
    // Here the modifiers are those of the table, without the Shift that the plain listing adds for
    // upper-case letters. A key without modifiers is written as NONE.
    std::string mods = modifiers_text(press.second, true);
    // The separator " | " loses its spaces, so two modifiers are joined by a bare "|".
    std::erase(mods, ' ');
    // Doubled braces print as single ones, so each row is a Lua table entry ending in a comma, and
    // rows can stand one after another inside an enclosing table. The key goes through
    // lua_string_literal because its text may hold quotes or backslashes.
    out += fmt::format("{}{{ mods = '{}', key = {}, action = {} }},\n", std::string(indent, ' '),
                       mods, lua_string_literal(key_text(press.first, true)),
                       lua_action_expression(action->to_dynamic(), true));
  }
  return out;
}

}  // namespace gui::listings
