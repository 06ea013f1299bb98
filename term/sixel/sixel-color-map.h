#pragma once

// The sixel colour registers: register number to 0xRRGGBB.

#include <cstdint>
#include <map>

#include "escape-parser/sixel/sixel.h"

namespace term {

using SixelColorMap = std::map<std::uint16_t, escape_parser::RgbColor>;

// Registers 0 to 15 with the VT340 colours.
SixelColorMap default_sixel_color_map();

}  // namespace term
