#pragma once

// The kitty keyboard protocol's stack of flags, one per screen.

#include <cstddef>
#include <cstdint>

#include "escape-parser/csi/keyboard.h"
#include "term/screen/screen.h"

namespace term {

// A push never leaves more entries than this; the oldest one makes room.
inline constexpr std::size_t kMaxKittyKeyboardStack = 128;

// The flags of the top entry when it is a kitty entry, else 0.
std::uint16_t current_kitty_keyboard_flags(const Screen& screen);

// F for AssignAll, C without F's bits for ClearSpecified, C with F's bits
// for any other mode.
std::uint16_t combine_kitty_keyboard_flags(std::uint16_t current, std::uint16_t given,
                                           escape_parser::csi::KittyKeyboardMode mode);

}  // namespace term
