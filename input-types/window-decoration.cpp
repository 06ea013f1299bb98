/*
 * Turns window decoration flags into text and back, and gives the names of the title button
 * enumerators. The configuration text is joined by to_string and read by parse, which looks each
 * piece up in a table of names; debug_text has a separate table of bit values. A new flag
 * therefore needs an entry in all three places.
 */
#include "input-types/window-decoration.h"

#include <array>

#include "utf8/white-space.h"

namespace input_types {
namespace {

using W = WindowDecorationFlags;

struct DecorationName {
  std::string_view name;
  WindowDecorationFlags bits;
};

// The count must equal the number of entries: a spare element would have an empty name, which an
// empty piece of input would match.
constexpr std::array<DecorationName, 9> kParseNames{{
    {"NONE", W::NONE},
    {"None", W::NONE},
    {"TITLE", W::TITLE},
    {"RESIZE", W::RESIZE},
    {"INTEGRATED_BUTTONS", W::INTEGRATED_BUTTONS},
    {"MACOS_FORCE_DISABLE_SHADOW", W::MACOS_FORCE_DISABLE_SHADOW},
    {"MACOS_FORCE_ENABLE_SHADOW", W::MACOS_FORCE_ENABLE_SHADOW},
    {"MACOS_FORCE_SQUARE_CORNERS", W::MACOS_FORCE_SQUARE_CORNERS},
    {"MACOS_USE_BACKGROUND_COLOR_AS_TITLEBAR_COLOR",
     W::MACOS_USE_BACKGROUND_COLOR_AS_TITLEBAR_COLOR},
}};

template <std::size_t N, class E>
std::string_view name_at(const std::array<std::string_view, N>& names, E value) {
  // The enumerator's value is the index, so each name table must follow the order of its enum.
  // With three names, a value of 3 gives "?".
  const auto index = static_cast<std::size_t>(value);
  return index < N ? names[index] : std::string_view("?");
}

}  // namespace

std::string WindowDecorationFlags::to_string() const {
  std::string out;
  const auto add = [&](std::string_view name) {
    if (!out.empty()) out += '|';
    out += name;
  };
  if (contains(TITLE)) add("TITLE");
  if (contains(RESIZE)) add("RESIZE");
  if (contains(INTEGRATED_BUTTONS)) add("INTEGRATED_BUTTONS");
  if (contains(MACOS_USE_BACKGROUND_COLOR_AS_TITLEBAR_COLOR)) {
    add("MACOS_USE_BACKGROUND_COLOR_AS_TITLEBAR_COLOR");
  }
  // Enable is 12, which holds disable's bit 4, so it has to be tested before disable.
  if (contains(MACOS_FORCE_ENABLE_SHADOW)) {
    add("MACOS_FORCE_ENABLE_SHADOW");
  } else if (contains(MACOS_FORCE_DISABLE_SHADOW)) {
    add("MACOS_FORCE_DISABLE_SHADOW");
  } else if (contains(MACOS_FORCE_SQUARE_CORNERS)) {
    add("MACOS_FORCE_SQUARE_CORNERS");
  }
  return out.empty() ? "NONE" : out;
}

errors::Result<WindowDecorationFlags> WindowDecorationFlags::parse(std::string_view text) {
  WindowDecorationFlags result;
  std::string_view rest = text;
  while (true) {
    // Without a bar, npos makes substr take all that is left. Empty input or a trailing bar, as in
    // "TITLE|", gives an empty piece, which fails the lookup.
    const std::size_t bar = rest.find('|');
    const std::string_view piece = utf8::trim_white_space(rest.substr(0, bar));
    const DecorationName* found = nullptr;
    for (const DecorationName& entry : kParseNames) {
      if (entry.name == piece) found = &entry;
    }
    if (found == nullptr) {
      return errors::failf("invalid WindowDecoration name {} in {}", piece, text);
    }
    // NONE has no bits to add, so it is assigned instead: "TITLE|NONE|RESIZE" ends as RESIZE
    // alone.
    if (found->bits.is_empty()) {
      result = NONE;
    } else {
      result |= found->bits;
    }
    // Must come before the step past the bar: npos + 1 wraps to 0, and the last piece would be
    // read again without end.
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }
  return result;
}

std::string WindowDecorationFlags::debug_text() const {
  // These numbers repeat the from_bits values of the class and must change with them.
  static constexpr std::array<FlagName, 7> kNames{{
      {1, "TITLE"},
      {2, "RESIZE"},
      {4, "MACOS_FORCE_DISABLE_SHADOW"},
      {12, "MACOS_FORCE_ENABLE_SHADOW"},
      {16, "INTEGRATED_BUTTONS"},
      {32, "MACOS_FORCE_SQUARE_CORNERS"},
      {64, "MACOS_USE_BACKGROUND_COLOR_AS_TITLEBAR_COLOR"},
  }};
  return flags_debug_text(bits(), kNames, "NONE");
}

std::string_view variant_name(IntegratedTitleButton value) {
  static constexpr std::array<std::string_view, 3> kNames{"Hide", "Maximize", "Close"};
  return name_at(kNames, value);
}

std::string_view variant_name(IntegratedTitleButtonAlignment value) {
  static constexpr std::array<std::string_view, 2> kNames{"Right", "Left"};
  return name_at(kNames, value);
}

std::string_view variant_name(IntegratedTitleButtonStyle value) {
  static constexpr std::array<std::string_view, 3> kNames{"Windows", "Gnome", "MacOsNative"};
  return name_at(kNames, value);
}

}  // namespace input_types
