#pragma once

// The CSI cursor and editing functions and DECSC/DECRC. They reach only the
// cursor and scrolling part of a terminal (and the answer channel, for the
// cursor position report).

#include "escape-parser/csi/cursor.h"
#include "escape-parser/csi/edit.h"
#include "term/terminal/answer-writer.h"
#include "term/terminal/cursor-scroll.h"

namespace term {

// The cursor position report is the one function that answers.
void perform_csi_cursor(CursorScroll& state, AnswerWriter& answers,
                        const escape_parser::csi::Cursor& function);
void perform_csi_edit(CursorScroll& state, const escape_parser::csi::Edit& edit);
// ED on the active screen; blanks carry the pen's SGR attributes and the
// cursor does not move.
void erase_in_display(CursorScroll& state, escape_parser::csi::EraseInDisplay mode);
// DECSC: the cursor, pen, pending wrap, origin mode and character sets go
// into the active screen's saved cursor.
void save_cursor(CursorScroll& state);
// DECRC: back to the active screen's saved cursor (the home position with
// a default pen when none was saved); the cursor's visibility stays.
void restore_cursor(CursorScroll& state);

}  // namespace term
