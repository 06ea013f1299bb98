#pragma once

// The physical key of each XKB key code of a keymap, found by the XKB key
// names of a US keyboard.

#include <cstdint>
#include <unordered_map>

#include "input-types/phys-key-code.h"

struct xkb_keymap;

namespace window::keyboard {

using PhysKeyMap = std::unordered_map<std::uint32_t, input_types::PhysKeyCode>;

// Names the keymap does not know are skipped; when two names share a code,
// the later one in the table wins.
PhysKeyMap build_phys_code_map(xkb_keymap* keymap);

}  // namespace window::keyboard
