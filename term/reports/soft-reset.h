#pragma once

#include "term/terminal/terminal-state.h"

namespace term {

// DECSTR: the pen, the editing and origin modes, margins, key modes and
// character sets go back to their defaults and the primary screen becomes
// active, both screens losing their saved cursor; kitty image placements and
// their stored images are removed. The cursor, tab stops,
// mouse and paste modes, cursor visibility, titles and palette stay; neither
// screen's contents change.
void soft_reset(TerminalState& state);

}  // namespace term
