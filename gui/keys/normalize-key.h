#pragma once

// A key of the window layer in the form that key bindings and the
// terminal's key encoder match: a composed text of one character becomes
// that character, a physical key the key it stands for, the keypad digits
// stay Numpad keys, and keys with no such form (raw scan codes, the void
// symbol, keypad numbers above 9) give nothing.
//
// Keys that type control characters stay Char values (Backspace is Char 8,
// Delete Char 127, Enter Char 13); `swap_backspace_and_delete` exchanges
// the two.

#include <optional>

#include "input-types/key-code.h"

namespace gui::keys {

// None: the key has no form for bindings or the terminal.
using NormalizedKey = std::optional<input_types::KeyCode>;

NormalizedKey normalize_key_code(const input_types::KeyCode& key, bool swap_backspace_and_delete);

}  // namespace gui::keys
