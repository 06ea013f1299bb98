// DECSC and DECRC: each screen keeps its own saved cursor, so switching
// screens switches which one they use.

#include <algorithm>

#include "logging/log.h"
#include "term/cursor-edit/cursor-edit.h"
#include "term/log-targets.h"
#include "term/terminal/cursor-scroll.h"

namespace term {

// The shift state and newline mode are not part of the record, because restore_cursor always
// switches both off. A second save on the same screen replaces the first.
void save_cursor(CursorScroll& state) {
  SavedCursor saved{
      .position = state.cursor,
      .wrap_next = state.wrap_next,
      .pen = state.pen,
      .dec_origin_mode = state.modes.dec_origin_mode,
      .g0_charset = state.charsets.g0,
      .g1_charset = state.charsets.g1,
  };
  if (logging::enabled(logging::Level::Debug, kTerminalStateLogTarget)) {
    logging::debug(kTerminalStateLogTarget, "saving cursor {} is_alt={}", saved.debug_string(),
                   state.screen.alt_screen_active());
  }
  // The move comes last, since the log call above still reads the record.
  state.screen.active().saved_cursor() = std::move(saved);
}

void restore_cursor(CursorScroll& state) {
  const std::optional<SavedCursor>& stored = state.screen.active().saved_cursor();
  // With nothing saved, a default SavedCursor is restored, which sends the cursor home with the
  // default pen.
  const SavedCursor saved = stored ? *stored : SavedCursor{};
  if (logging::enabled(logging::Level::Debug, kTerminalStateLogTarget)) {
    logging::debug(kTerminalStateLogTarget, "restore cursor {} is_alt={}", saved.debug_string(),
                   state.screen.alt_screen_active());
  }
  const Screen& active = state.screen.active();
  state.modes.dec_origin_mode = false;
  const auto last_row = static_cast<VisibleRowIndex>(active.physical_rows()) - 1;
  // The stored position is limited to the current size: row 30 on a 24-row screen becomes row 23.
  const VisibleRowIndex row = std::clamp<VisibleRowIndex>(saved.position.y, 0, last_row);
  // Like absolute positioning, the column may be one past the last.
  const std::size_t col = std::min(saved.position.x, active.physical_cols());
  // This needs the old row as well as the new one, so it has to run before cursor.y is
  // overwritten.
  state.note_row_change(state.cursor.y, row);
  state.cursor.x = col;
  state.cursor.y = row;
  state.cursor.seqno = state.seqno;
  state.cursor.shape = saved.position.shape;  // the visibility stays as it is
  state.wrap_next = saved.wrap_next;
  state.pen = saved.pen;
  state.modes.dec_origin_mode = saved.dec_origin_mode;
  state.charsets.g0 = saved.g0_charset;
  state.charsets.g1 = saved.g1_charset;
  // Restored designations take effect through G0, even if G1 was shifted in at the time of the
  // save.
  state.charsets.shift_out = false;
  state.modes.newline_mode = false;
}

}  // namespace term
