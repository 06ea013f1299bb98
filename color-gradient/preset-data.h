#pragma once

// The colour data of the named maps, as runs of "rrggbb" hexadecimal colours:
// the ColorBrewer schemes (nine classes for the sequential schemes, eleven
// for the diverging ones) and the 256-entry tables of the scientific maps.

#include <string_view>

#include "color-gradient/gradient.h"

namespace color_gradient {

// Empty for a map that is not a ColorBrewer scheme.
std::string_view brewer_scheme(Preset preset);
// Empty for a map that has no table (Viridis, Magma, Inferno, Plasma,
// Cividis and Turbo have one).
std::string_view colour_table(Preset preset);

}  // namespace color_gradient
