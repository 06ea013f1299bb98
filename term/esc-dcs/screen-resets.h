#pragma once

// The two ESC functions that reset much of the terminal at once.

#include "term/terminal/terminal-state.h"

namespace term {

// ESC c: every mode, the pen, cursor, tab stops, character sets, margins,
// palette override, keyboard stacks and both screens' contents go back to
// their state after construction. Titles, user variables, the working
// directory, the saved cursors and the configuration stay.
void full_reset(TerminalState& state);

// ESC # 8: every visible cell becomes an "E" with default attributes, the
// margins cover the screen and the cursor goes home.
void screen_alignment_display(TerminalState& state);

}  // namespace term
