/*
 * Turns a key and its modifiers into the short caps shown to the user, as symbols or as words
 * depending on the style. key_binding_cap_text first restores a Shift hidden in an upper-case
 * letter, renders the modifiers and then appends the cap of the key. The key is tried as a
 * character, then as a physical key, then by its kind, and whatever is left falls back to the
 * texts of the key table listing. Nothing is stored between calls.
 */
#include "gui/listings/key-caps.h"

#include "gui/listings/key-table-listing.h"
#include "input-types/phys-key-code.h"
#include "input-types/unicode-uppercase.h"
#include "utf8/encode.h"

namespace gui::listings {
namespace {

using input_types::KeyCode;
using input_types::Modifiers;
using input_types::PhysKeyCode;
using input_types::UIKeyCapRendering;
using Kind = KeyCode::Kind;

// Shared by the physical keys and the plain key kinds, so both show the same cap. Any other kind
// gives an empty string, which key_cap_text takes as a sign to go on.
std::string arrow_or_page(Kind kind, bool apple) {
  switch (kind) {
    case Kind::LeftArrow:
      return "\u2190";
    case Kind::RightArrow:
      return "\u2192";
    case Kind::UpArrow:
      return "\u2191";
    case Kind::DownArrow:
      return "\u2193";
    case Kind::PageUp:
      return apple ? "\u21de" : "PageUp";
    case Kind::PageDown:
      return apple ? "\u21df" : "PageDown";
    default:
      return {};
  }
}

}  // namespace

std::string key_cap_text(const KeyCode& key, UIKeyCapRendering style) {
  const bool apple = style == UIKeyCapRendering::AppleSymbols;
  if (auto c = key.as_char()) {
    switch (*c) {
      case KeyCode::kBackspace:
        return apple ? "\u232b" : "Del";
      case KeyCode::kTab:
        return apple ? "\u21e5" : "Tab";
      case KeyCode::kEnter:
        return apple ? "\u21b5" : "Enter";
      case KeyCode::kEscape:
      case KeyCode::kDelete:
        return apple ? "\u238b" : "Esc";
      case U' ':
        return apple ? "\u2423" : "Space";
      default:
        break;
    }
    if (*c < 0x20) return key_text(key, false);
    std::string out;
    // One character can have several in upper case, so the result is appended piece by piece.
    for (char32_t upper : input_types::full_uppercase(*c)) utf8::append(out, upper);
    return out;
  }
  if (auto phys = key.as_physical()) {
    switch (*phys) {
      case PhysKeyCode::LeftArrow:
        return arrow_or_page(Kind::LeftArrow, apple);
      case PhysKeyCode::RightArrow:
        return arrow_or_page(Kind::RightArrow, apple);
      case PhysKeyCode::UpArrow:
        return arrow_or_page(Kind::UpArrow, apple);
      case PhysKeyCode::DownArrow:
        return arrow_or_page(Kind::DownArrow, apple);
      case PhysKeyCode::PageUp:
        return arrow_or_page(Kind::PageUp, apple);
      case PhysKeyCode::PageDown:
        return arrow_or_page(Kind::PageDown, apple);
      case PhysKeyCode::Space:
        return apple ? "\u2423" : "Space";
      default:
        return phys->to_string();
    }
  }
  if (std::string text = arrow_or_page(key.kind(), apple); !text.empty()) return text;
  if (key.as_function() || key.as_numpad()) return key_text(key, false);
  return key_debug_text(key);
}

Modifiers with_folded_shift(Modifiers mods, const KeyCode& key) {
  const auto c = key.as_char();
  // Only ASCII letters count: "É" adds no Shift. Modifiers that already hold SHIFT come back
  // unchanged.
  if (c && *c >= U'A' && *c <= U'Z') return mods | Modifiers::SHIFT;
  return mods;
}

std::string key_binding_cap_text(Modifiers mods, const KeyCode& key, std::string_view separator,
                                 UIKeyCapRendering style) {
  const input_types::ModifierTextOptions options{std::string(separator), false, style};
  std::string out = with_folded_shift(mods, key).render(options);
  // The separator is added only after modifiers, so a plain F5 does not become "-F5".
  if (!out.empty()) out += separator;
  out += key_cap_text(key, style);
  return out;
}

}  // namespace gui::listings
