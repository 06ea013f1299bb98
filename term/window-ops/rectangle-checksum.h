#pragma once

// DECRQCRA: a checksum of the characters in a rectangle of the screen.

#include <cstdint>
#include <string>

#include "escape-parser/csi/window.h"
#include "term/terminal/cursor-scroll.h"

namespace term {

// The 16-bit sum of the low bytes of the first code point of each cell in
// the rectangle (one-based, inclusive, relative to the margins in origin
// mode); 0x20 for an empty sum or a rectangle whose bottom is above its top.
// Rows below the screen contribute nothing.
std::uint16_t rectangle_checksum(const CursorScroll& state,
                                 const escape_parser::csi::Window::ChecksumRectangularArea& area);

// ESC P id ! ~ xxxx ESC \ with the checksum in four lower-case hex digits.
std::string rectangle_checksum_answer(
    const CursorScroll& state, const escape_parser::csi::Window::ChecksumRectangularArea& area);

}  // namespace term
