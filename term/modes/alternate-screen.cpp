#include "term/modes/alternate-screen.h"

#include "term/cursor-edit/cursor-edit.h"

namespace term {

using escape_parser::csi::EraseInDisplay;

void enter_alternate_screen(TerminalState& state) {
  if (state.is_alt_screen_active()) return;
  state.screen.activate_alt_screen(state.seqno);
  state.pen = cell::CellAttributes();
}

void leave_alternate_screen(TerminalState& state) {
  if (!state.is_alt_screen_active()) return;
  state.screen.activate_primary_screen(state.seqno);
  state.pen = cell::CellAttributes();
}

void clear_and_leave_alternate_screen(TerminalState& state) {
  if (!state.is_alt_screen_active()) return;
  state.pen = cell::CellAttributes();
  erase_in_display(state, EraseInDisplay::EraseDisplay);
  state.screen.activate_primary_screen(state.seqno);
}

void save_cursor_and_enter_alternate_screen(TerminalState& state) {
  if (state.is_alt_screen_active()) return;
  save_cursor(state);
  state.screen.activate_alt_screen(state.seqno);
  state.set_cursor_pos(CursorMove::absolute(0), CursorMove::absolute(0));
  state.pen = cell::CellAttributes();
  erase_in_display(state, EraseInDisplay::EraseDisplay);
}

void leave_alternate_screen_and_restore_cursor(TerminalState& state) {
  if (!state.is_alt_screen_active()) return;
  state.screen.activate_primary_screen(state.seqno);
  restore_cursor(state);
}

}  // namespace term
