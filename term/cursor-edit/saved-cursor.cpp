// DECSC and DECRC: each screen keeps its own saved cursor, so switching
// screens switches which one they use.

#include <algorithm>

#include "logging/log.h"
#include "term/log-targets.h"
#include "term/terminal/terminal-state.h"

namespace term {

namespace {

constexpr std::string_view kTarget = kTerminalStateLogTarget;

}  // namespace

void TerminalState::save_cursor() {
  SavedCursor saved{
      .position = cursor,
      .wrap_next = wrap_next,
      .pen = pen,
      .dec_origin_mode = modes.dec_origin_mode,
      .g0_charset = g0_charset,
      .g1_charset = g1_charset,
  };
  if (logging::enabled(logging::Level::Debug, kTarget)) {
    logging::debug(kTarget, "saving cursor {} is_alt={}", saved.debug_string(),
                   screen.alt_screen_active());
  }
  screen.active().saved_cursor() = std::move(saved);
}

void TerminalState::restore_cursor() {
  const std::optional<SavedCursor>& stored = screen.active().saved_cursor();
  const SavedCursor saved = stored ? *stored : SavedCursor{};
  if (logging::enabled(logging::Level::Debug, kTarget)) {
    logging::debug(kTarget, "restore cursor {} is_alt={}", saved.debug_string(),
                   screen.alt_screen_active());
  }
  const Screen& active = screen.active();
  modes.dec_origin_mode = false;
  const auto last_row = static_cast<VisibleRowIndex>(active.physical_rows()) - 1;
  const VisibleRowIndex row = std::clamp<VisibleRowIndex>(saved.position.y, 0, last_row);
  // Like absolute positioning, the column may be one past the last.
  const std::size_t col = std::min(saved.position.x, active.physical_cols());
  note_row_change(cursor.y, row);
  cursor.x = col;
  cursor.y = row;
  cursor.seqno = seqno;
  cursor.shape = saved.position.shape;  // the visibility stays as it is
  wrap_next = saved.wrap_next;
  pen = saved.pen;
  modes.dec_origin_mode = saved.dec_origin_mode;
  g0_charset = saved.g0_charset;
  g1_charset = saved.g1_charset;
  shift_out = false;
  modes.newline_mode = false;
}

}  // namespace term
