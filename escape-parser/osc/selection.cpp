/*
 * Converts between selection letters and Selection flags through one table, kLetters. try_parse
 * looks letters up in it, while to_string and debug_text walk it from the top, so a new flag needs
 * a row here to be read or written. Output order comes from the table, not the input: "sc" is
 * written back as "cs".
 */
#include "escape-parser/osc/selection.h"

#include <array>

#include "escape-parser/osc/osc-text.h"

namespace escape_parser::osc {

namespace {

struct Letter {
  char letter;
  Selection bit;
  std::string_view name;
};

// The order of the written letters and of the debug names.
constexpr std::array<Letter, 13> kLetters{{
    {'c', Selection::CLIPBOARD, "CLIPBOARD"},
    {'p', Selection::PRIMARY, "PRIMARY"},
    {'s', Selection::SELECT, "SELECT"},
    {'0', Selection::CUT0, "CUT0"},
    {'1', Selection::CUT1, "CUT1"},
    {'2', Selection::CUT2, "CUT2"},
    {'3', Selection::CUT3, "CUT3"},
    {'4', Selection::CUT4, "CUT4"},
    {'5', Selection::CUT5, "CUT5"},
    {'6', Selection::CUT6, "CUT6"},
    {'7', Selection::CUT7, "CUT7"},
    {'8', Selection::CUT8, "CUT8"},
    {'9', Selection::CUT9, "CUT9"},
}};

}  // namespace

// No letters means SELECT and CUT0, which to_string writes as "s0". A repeated letter changes
// nothing, and one unknown letter fails the whole list.
std::expected<Selection, EscapeParserError> Selection::try_parse(std::string_view letters) {
  if (letters.empty()) return SELECT | CUT0;
  Selection out;
  for (char c : letters) {
    bool known = false;
    for (const Letter& l : kLetters) {
      if (l.letter == c) {
        out |= l.bit;
        known = true;
        break;
      }
    }
    if (!known) return detail::fail("invalid selection " + detail::bytes_debug(letters));
  }
  return out;
}

std::string Selection::to_string() const {
  std::string out;
  for (const Letter& l : kLetters) {
    if (contains(l.bit)) out += l.letter;
  }
  return out;
}

std::string Selection::debug_text() const {
  std::array<input_types::FlagName, kLetters.size()> names{};
  for (std::size_t i = 0; i < kLetters.size(); ++i)
    names[i] = {kLetters[i].bit.bits(), kLetters[i].name};
  return input_types::flags_debug_text(bits(), names, "0x0");
}

}  // namespace escape_parser::osc
