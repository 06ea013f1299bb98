#pragma once

// The compact text in which the built-in glyph tables are written, turned
// into static path and polygon lists that live as long as the program.
//
//   static_polys("light: M 0,1/2 L 1,1/2 | heavy: M 1/2,0 L 1/2,1/2")
//
// Records are separated by "|"; each starts with its style ("fill",
// "light" or "outline", "heavy", "thin", "alpha"), intensity Full. Commands:
// "M x,y", "L x,y", "Q cx,cy x,y", "Z". Coordinates: "0" and "1" (the
// edges), "n/d", "n/d+u", "n/d-3u" (whole underline heights), "n/d+u/2" (a
// fraction of one), "S0", "S1", "Sn/d" (within the centred square).
// The texts are the program's own constants: a malformed one is a
// programming error and aborts with the offending text.

#include <span>
#include <string_view>

#include "gui/custom-glyph/block-key.h"

namespace gui::custom_glyph {

std::span<const Poly> static_polys(std::string_view notation);
std::span<const PathCommand> static_path(std::string_view path);
// A list of commands that the notation cannot spell (circles, ovals), kept
// for the life of the program like the parsed ones.
std::span<const PathCommand> static_path(std::span<const PathCommand> commands);
std::span<const Poly> static_polys(std::span<const Poly> polys);

}  // namespace gui::custom_glyph
