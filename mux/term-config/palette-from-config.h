#pragma once

// The terminal's 256-colour palette from the configuration's colours: the
// terminal's defaults with every colour the configuration sets laid over
// them (ansi for 0 to 7, brights for 8 to 15, indexed for 16 to 255, and
// the nine named colours). Entries of the user interface (tab bar, bell,
// compose, copy mode, quick select, launcher) are not the terminal's.

#include "config/appearance/palette.h"
#include "term/terminal/color-palette.h"

namespace mux {

// An `indexed` entry below 16 changes nothing and is logged (warn,
// "config::color") each time the palette is built.
term::ColorPalette palette_from_config(const config::Palette& palette);

}  // namespace mux
