/*
 * Turns sets of modifiers, lock LEDs and mouse buttons into text, and parses modifier names back.
 * One table, kKeyCaps, serves both display and logs: render() walks it for key caps or flag names,
 * and the names for Modifiers::debug_text() are derived from it. Parsing uses a separate alias
 * table, so a name has to be added there as well before parse() accepts it. No state is kept
 * between calls.
 */
#include "input-types/modifiers.h"

#include <array>

#include "utf8/white-space.h"

namespace input_types {
namespace {

// Private-use characters of the built-in symbols font.
constexpr std::string_view kShiftSymbol = "\U000F0636";
constexpr std::string_view kOptionSymbol = "\U000F0635";
constexpr std::string_view kControlSymbol = "\U000F0634";
constexpr std::string_view kCommandSymbol = "\U000F0633";
constexpr std::string_view kWindowsLogoSymbol = "\U000F05B3";

struct KeyCapRow {
  Modifiers mask;
  // Shown when no rendering style is chosen, and used as the flag name in kModifierNames.
  std::string_view plain;
  // Indexed by UIKeyCapRendering.
  std::array<std::string_view, 5> styled;
};

// Walked in order by render(); the order is also the order of the flag names.
constexpr std::array<KeyCapRow, 12> kKeyCaps{{
    {Modifiers::SHIFT, "SHIFT", {"Shift", "S", kShiftSymbol, "Shift", "Shift"}},
    {Modifiers::ALT, "ALT", {"Alt", "M", kOptionSymbol, "Alt", "Alt"}},
    {Modifiers::CTRL, "CTRL", {"Ctrl", "C", kControlSymbol, "Ctrl", "Ctrl"}},
    {Modifiers::SUPER, "SUPER", {"Super", "Super", kCommandSymbol, "Win", kWindowsLogoSymbol}},
    {Modifiers::LEFT_ALT, "LEFT_ALT", {"Alt", "M", kOptionSymbol, "Alt", "Alt"}},
    {Modifiers::RIGHT_ALT, "RIGHT_ALT", {"Alt", "M", kOptionSymbol, "Alt", "Alt"}},
    {Modifiers::LEADER, "LEADER", {"Leader", "Leader", "Leader", "Leader", "Leader"}},
    {Modifiers::LEFT_CTRL, "LEFT_CTRL", {"Ctrl", "C", kControlSymbol, "Ctrl", "Ctrl"}},
    {Modifiers::RIGHT_CTRL, "RIGHT_CTRL", {"Ctrl", "C", kControlSymbol, "Ctrl", "Ctrl"}},
    {Modifiers::LEFT_SHIFT, "LEFT_SHIFT", {"Shift", "S", kShiftSymbol, "Shift", "Shift"}},
    {Modifiers::RIGHT_SHIFT, "RIGHT_SHIFT", {"Shift", "S", kShiftSymbol, "Shift", "Shift"}},
    {Modifiers::ENHANCED_KEY,
     "ENHANCED_KEY",
     {"ENHANCED_KEY", "ENHANCED_KEY", "ENHANCED_KEY", "ENHANCED_KEY", "ENHANCED_KEY"}},
}};

// Built from kKeyCaps at compile time, so that bits and names are listed once. The size must match
// that table, as the loop writes one entry for each of its rows.
constexpr std::array<FlagName, 12> kModifierNames = [] {
  std::array<FlagName, 12> names{};
  for (std::size_t i = 0; i < kKeyCaps.size(); ++i) {
    names[i] = {kKeyCaps[i].mask.bits(), kKeyCaps[i].plain};
  }
  return names;
}();

struct ModifierAlias {
  std::string_view name;
  Modifiers bits;
};

// Upper case only; the sided names and ENHANCED_KEY are deliberately absent.
constexpr std::array<ModifierAlias, 11> kModifierAliases{{
    {"", Modifiers::NONE},
    {"NONE", Modifiers::NONE},
    {"SHIFT", Modifiers::SHIFT},
    {"ALT", Modifiers::ALT},
    {"OPT", Modifiers::ALT},
    {"META", Modifiers::ALT},
    {"CTRL", Modifiers::CTRL},
    {"SUPER", Modifiers::SUPER},
    {"CMD", Modifiers::SUPER},
    {"WIN", Modifiers::SUPER},
    {"LEADER", Modifiers::LEADER},
}};

}  // namespace

std::string_view variant_name(UIKeyCapRendering value) {
  static constexpr std::array<std::string_view, 5> kNames{
      "UnixLong", "Emacs", "AppleSymbols", "WindowsLong", "WindowsSymbols"};
  const auto index = static_cast<std::size_t>(value);
  // A value outside the enum, which a cast can produce, gives "?" instead of a read past the
  // table.
  return index < kNames.size() ? kNames[index] : std::string_view("?");
}

std::string Modifiers::render(const ModifierTextOptions& options) const {
  std::string out;
  if (options.want_none && is_empty()) out = "NONE";
  // With no style chosen this is 5, one past the last column, which makes the loop below fall back
  // to `plain`.
  const std::size_t style = options.key_cap_rendering
                                ? static_cast<std::size_t>(*options.key_cap_rendering)
                                : kKeyCaps[0].styled.size();
  for (const KeyCapRow& row : kKeyCaps) {
    // Sides are not merged: SHIFT and LEFT_SHIFT together, with "+" as separator, give
    // "Shift+Shift" in the UnixLong style.
    if (!contains(row.mask)) continue;
    if (!out.empty()) out += options.separator;
    out += style < row.styled.size() ? row.styled[style] : row.plain;
  }
  return out;
}

std::string Modifiers::to_string() const {
  return render(ModifierTextOptions{.separator = "|", .want_none = true, .key_cap_rendering = {}});
}

errors::Result<Modifiers> Modifiers::parse(std::string_view text) {
  Modifiers result;
  std::string_view rest = text;
  while (true) {
    const std::size_t bar = rest.find('|');
    // On the last piece `bar` is npos, and substr() then takes all that is left.
    const std::string_view piece = utf8::trim_white_space(rest.substr(0, bar));
    const ModifierAlias* found = nullptr;
    for (const ModifierAlias& alias : kModifierAliases) {
      if (alias.name == piece) found = &alias;
    }
    // The first unknown piece ends the parse, and the names before it are discarded. A blank piece
    // matches the empty alias, so "SHIFT|" gives SHIFT and "" gives the empty set.
    if (found == nullptr) return errors::failf("invalid modifier name {} in {}", piece, text);
    // Pieces add up and repeats change nothing: "CTRL | META" gives 8 | 4 = 12.
    result |= found->bits;
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }
  return result;
}

std::string Modifiers::debug_text() const {
  return flags_debug_text(bits(), kModifierNames, "NONE");
}

std::string KeyboardLedState::to_string() const {
  std::string out;
  // CAPS_LOCK comes first whenever both are set, so the same state always gives the same text.
  if (contains(CAPS_LOCK)) out = "CAPS_LOCK";
  if (contains(NUM_LOCK)) {
    if (!out.empty()) out += "|";
    out += "NUM_LOCK";
  }
  return out;
}

std::string KeyboardLedState::debug_text() const {
  // These values, like those in MouseButtonSet::debug_text(), repeat the bits defined in the
  // header and have to change with them.
  static constexpr std::array<FlagName, 2> kNames{{{2, "CAPS_LOCK"}, {4, "NUM_LOCK"}}};
  return flags_debug_text(bits(), kNames, "(empty)");
}

std::string MouseButtonSet::debug_text() const {
  static constexpr std::array<FlagName, 5> kNames{
      {{1, "LEFT"}, {2, "RIGHT"}, {4, "MIDDLE"}, {8, "X1"}, {16, "X2"}}};
  return flags_debug_text(bits(), kNames, "NONE");
}

}  // namespace input_types
