#pragma once

// The logical key of a libxkbcommon keysym, as both back ends use it.

#include <cstdint>
#include <optional>

#include "input-types/key-code.h"

namespace window::keyboard {

// The key for `keysym`, or none for keysyms without one. A keysym that has
// a printable Unicode value is that character; control keys are their
// control characters (Return is Char 13).
std::optional<input_types::KeyCode> keysym_to_keycode(std::uint32_t keysym);

}  // namespace window::keyboard
