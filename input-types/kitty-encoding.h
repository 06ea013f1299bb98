#pragma once

// Helpers of the kitty keyboard encoder (KeyEvent::encode_kitty), exposed
// for the callers that build legacy key reports themselves.

#include <optional>
#include <string>

#include "input-types/key-event.h"
#include "input-types/modifiers.h"
#include "input-types/phys-key-code.h"

namespace input_types {

// The unshifted key of a shifted US-layout character ("!" gives "1", "A"
// gives "a"); other characters give their single-character lower-case form,
// or themselves.
char32_t unshifted_us_char(char32_t c);

// The character that `phys` produces in the US layout when that differs from
// `key`; none otherwise.
std::optional<char32_t> base_layout_key(char32_t key, PhysKeyCode phys);

// Appends a legacy key report of `c` with `modifiers`: one ESC for ALT, then
// the control character of `c` when CTRL is held ("a" gives 1, "[" gives
// 27), else `c` itself.
void write_legacy_ctrl_char(std::string& out, char32_t c, Modifiers modifiers);

}  // namespace input_types
