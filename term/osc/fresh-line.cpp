/*
 * Moves the cursor to the left margin of the next row, unless it is at that margin already.
 */
#include <algorithm>

#include "term/osc/osc-handlers.h"

namespace term {

void fresh_line(TerminalState& s) {
  if (s.cursor.x == s.left_and_right_margins.start) return;
  const VisibleRowIndex old_row = s.cursor.y;
  VisibleRowIndex new_row = old_row;
  // The margin's end is exclusive: with rows 0 to 24, row 23 scrolls the region and the cursor
  // keeps its row.
  if (old_row == s.top_and_bottom_margins.end - 1) {
    s.scroll_up_with_pen(1);
  } else {
    new_row = old_row + 1;
  }
  // Screen coordinates: origin mode must not add the margins again.
  const auto last_row = static_cast<VisibleRowIndex>(s.active_screen().physical_rows()) - 1;
  // Below the region, the screen's last row neither scrolls nor moves down.
  new_row = std::min(new_row, last_row);
  s.note_row_change(old_row, new_row);
  s.cursor.x = s.left_and_right_margins.start;
  s.cursor.y = new_row;
  s.cursor.seqno = s.seqno;
  s.wrap_next = false;
}

}  // namespace term
