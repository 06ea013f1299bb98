#pragma once

// Showing a decoded sixel image: painted with the shared colour registers
// (or private ones when the program asked for them) and laid over the cells
// at the cursor, or at the top-left corner in sixel display mode.

#include "escape-parser/sixel/sixel.h"

namespace term {

class TerminalState;

// Failures are logged; the terminal goes on.
void show_sixel(TerminalState& state, const escape_parser::Sixel& sixel);

}  // namespace term
