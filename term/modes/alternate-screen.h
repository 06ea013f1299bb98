#pragma once

// Entering and leaving the alternate screen in the three ways programs ask
// for it: 47 (switch only), 1047 (clear when leaving) and 1049 (save the
// cursor, enter and clear; leave and restore).

#include "term/terminal/terminal-state.h"

namespace term {

// 47 and 1047 set: the alternate screen keeps what was drawn on it before.
void enter_alternate_screen(TerminalState& state);
// 47 reset.
void leave_alternate_screen(TerminalState& state);
// 1047 reset: the alternate screen is erased first.
void clear_and_leave_alternate_screen(TerminalState& state);
// 1049 set: the primary screen's cursor is saved, the alternate screen is
// entered and erased, the cursor goes home.
void save_cursor_and_enter_alternate_screen(TerminalState& state);
// 1049 reset: back to the primary screen and its saved cursor.
void leave_alternate_screen_and_restore_cursor(TerminalState& state);

}  // namespace term
