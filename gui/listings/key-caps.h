#pragma once

// Key caps: how the command palette shows a key and a key combination in
// the configured `ui_key_cap_rendering` style.
//
//   key_cap_text(KeyCode::Char(U'\r'), UIKeyCapRendering::UnixLong)    // "Enter"
//   key_binding_cap_text(CTRL, KeyCode::Char('P'), "-", UnixLong)       // "Shift-Ctrl-P"

#include <string>
#include <string_view>

#include "input-types/key-code.h"
#include "input-types/modifiers.h"

namespace gui::listings {

// "Enter" (or "↵"), "Esc", "←", "PageUp" (or "⇞"), a character in its full
// upper case ("ß" gives "SS"), "F5", a physical key's name.
std::string key_cap_text(const input_types::KeyCode& key, input_types::UIKeyCapRendering style);

// The modifiers in their order, each spelled for the style, then the key,
// joined by `separator`. A key bound as an upper-case letter is reached
// with Shift, which the table folded into the letter: its caps show Shift.
std::string key_binding_cap_text(input_types::Modifiers mods, const input_types::KeyCode& key,
                                 std::string_view separator, input_types::UIKeyCapRendering style);

// `mods` with SHIFT when `key` is an upper-case ASCII letter, which only a
// shifted key press produces.
input_types::Modifiers with_folded_shift(input_types::Modifiers mods, const input_types::KeyCode& key);

}  // namespace gui::listings
