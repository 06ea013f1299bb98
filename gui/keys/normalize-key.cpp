// Key normalisation.

#include "gui/keys/normalize-key.h"

#include "utf8/decode.h"

namespace gui::keys {
namespace {

using input_types::KeyCode;
using Kind = KeyCode::Kind;

// Each test looks at the incoming character and returns at once, so a swapped key is not swapped
// back: with `swap`, 8 gives 127 and 127 gives 8.
NormalizedKey normalize_char(char32_t c, bool swap) {
  if (swap && c == KeyCode::kBackspace) return KeyCode::Char(KeyCode::kDelete);
  if (swap && c == KeyCode::kDelete) return KeyCode::Char(KeyCode::kBackspace);
  return KeyCode::Char(c);
}

}  // namespace

NormalizedKey normalize_key_code(const KeyCode& key, bool swap_backspace_and_delete) {
  switch (key.kind()) {
    case Kind::Char:
      return normalize_char(*key.as_char(), swap_backspace_and_delete);
    case Kind::Composed: {
      const std::string& text = *key.as_composed();
      // Composed "\x7f" is one scalar and takes the swap like a plain Char; "ab" and "" are not
      // and stay Composed.
      if (auto c = utf8::single_scalar(text)) return normalize_char(*c, swap_backspace_and_delete);
      return KeyCode::Composed(text);
    }
    case Kind::RawCode:
    case Kind::VoidSymbol:
      return std::nullopt;
    case Kind::Physical: {
      const KeyCode mapped = key.as_physical()->to_key_code();
      // A physical key never maps to another physical key; guard the
      // recursion anyway.
      if (mapped.is(Kind::Physical)) return std::nullopt;
      // The swap is applied to the mapped key, so a physical Backspace with the swap on ends as
      // Char 127.
      return normalize_key_code(mapped, swap_backspace_and_delete);
    }
    case Kind::Numpad:
      if (*key.as_numpad() > 9) return std::nullopt;
      return key;
    // Terminal-input keys that no window back end produces.
    case Kind::Menu:
    case Kind::LeftMenu:
    case Kind::RightMenu:
    case Kind::InternalPasteStart:
    case Kind::InternalPasteEnd:
      return std::nullopt;
    // Function, navigation and modifier keys pass through unchanged, and so does a kind added
    // later without a case of its own.
    default:
      return key;
  }
}

}  // namespace gui::keys
