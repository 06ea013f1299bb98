// Cursor positioning and the scrolling of the region between the margins,
// shared by printing, the control codes and the CSI and ESC handlers.

#include <algorithm>
#include <utility>

#include "term/terminal/cursor-scroll.h"

namespace term {

namespace {

// set_cursor_pos's rule, inlined into each entry so that one whose kinds are
// fixed keeps only their branches.
[[gnu::always_inline]] inline void move_cursor(CursorScroll& t, CursorMove x, CursorMove y) {
  const Screen& active = t.screen.active();
  const auto cols = static_cast<std::int64_t>(active.physical_cols());
  const auto rows = static_cast<std::int64_t>(active.physical_rows());
  const auto left = static_cast<std::int64_t>(t.left_and_right_margins.start);
  const auto right = static_cast<std::int64_t>(t.left_and_right_margins.end);
  const bool origin = t.modes.dec_origin_mode;

  std::int64_t col = 0;
  // A relative move stops at the last column, or at the right margin in origin mode. On 80
  // columns, moving right by 200 ends at column 79.
  if (x.kind == CursorMove::Kind::Relative) {
    col = std::min(static_cast<std::int64_t>(t.cursor.x) + x.value, (origin ? right : cols) - 1);
  } else {
    // In origin mode an absolute column counts from the left margin and stops at the right one.
    // Otherwise the cap is cols itself, so 200 on 80 columns gives 80, and code that reads
    // cursor.x must expect that value.
    col = x.value + (origin ? left : 0);
    col = std::min(col, origin ? right - 1 : cols);
  }
  // The lower bound is the screen edge, not the left margin, in origin mode too.
  col = std::max<std::int64_t>(col, 0);

  std::int64_t row = 0;
  if (y.kind == CursorMove::Kind::Relative) {
    row = t.cursor.y + y.value;
  } else {
    row = y.value + (origin ? t.top_and_bottom_margins.start : 0);
  }
  row = std::min(row, (origin ? t.top_and_bottom_margins.end : rows) - 1);
  row = std::max<std::int64_t>(row, 0);

  // The row change is noted last, which touches the pen alone, so that
  // its rare call ends the function.
  const VisibleRowIndex old_row = t.cursor.y;
  t.cursor.x = static_cast<std::size_t>(col);
  t.cursor.y = row;
  // Renewed even when the position stays the same, because cursor_stands_before uses this number
  // to notice a motion.
  t.cursor.seqno = t.seqno;
  // A pending wrap belongs to the old position, so a move of zero cells cancels it as well.
  t.wrap_next = false;
  t.note_row_change(old_row, row);
}

// A one-based parameter as a zero-based position.
std::int64_t zero_based(escape_parser::csi::OneBased value) {
  // Zero counts as the first position too: 0 and 1 both give 0, and 5 gives 4.
  return value.value > 0 ? static_cast<std::int64_t>(value.value) - 1 : 0;
}

}  // namespace

// Members are initialised in declaration order: config must come before screen, which reads it,
// and screen before the margins, which take their size from it. Margins are half-open, so 24 rows
// give {0, 24} with row 23 as the last.
CursorScroll::CursorScroll(const TerminalSize& size, SharedTerminalConfiguration config_handle)
    : config(std::move(config_handle)),
      screen(size, ScreenOptions{.scrollback_lines = config->scrollback_lines()}, 1,
             config->bidi_mode().first, config->bidi_mode().second),
      top_and_bottom_margins{0, static_cast<VisibleRowIndex>(screen.active().physical_rows())},
      left_and_right_margins{0, screen.active().physical_cols()},
      tabs(TabStop::for_columns(size.cols, 8)),
      configured_bidi(config->bidi_mode()) {}

std::pair<bool, bidi::ParagraphDirectionHint> CursorScroll::effective_bidi() const {
  if (bidi_enabled && bidi_hint) return {*bidi_enabled, *bidi_hint};
  // Each half falls back on its own: an override of the enabled flag alone still takes the hint
  // from the configuration.
  return {bidi_enabled.value_or(configured_bidi.first), bidi_hint.value_or(configured_bidi.second)};
}

void CursorScroll::clear_semantic_attribute_if_requested() {
  if (!clear_semantic_attribute_on_newline) return;
  // The request is used up here, so later row changes leave the pen's type alone until it is made
  // again.
  clear_semantic_attribute_on_newline = false;
  pen.set_semantic_type(cell::SemanticType::Output);
}

void CursorScroll::set_cursor_pos(CursorMove x, CursorMove y) { move_cursor(*this, x, y); }

bool CursorScroll::cursor_stands_before(const RewrappedLineBelow& below) const {
  // The alternate screen is never re-wrapped.
  return !screen.alt_screen_active() && cursor.x == 0 && !wrap_next && cursor.y == below.row &&
         cursor.seqno == below.cursor_seqno &&
         screen.active().visible_line(below.row).seqno() == below.row_seqno;
}

void CursorScroll::pass_rewrapped_line() {
  // Needs a pending note, which before_line_feed checks. The note is taken out before the tests,
  // so it serves one line feed at most, even when it no longer applies.
  const RewrappedLineBelow below = *std::exchange(rewrapped_line_below, std::nullopt);
  if (!cursor_stands_before(below) || !top_and_bottom_margins.contains(cursor.y)) return;
  // Goes to the line's last row and leaves the step below it to the caller. From row 5 with 2 rows
  // below, the cursor moves to 7 and the line feed then takes it to 8. Capping at the bottom
  // margin makes that line feed scroll instead.
  const VisibleRowIndex row = std::min(cursor.y + below.rows_below, top_and_bottom_margins.end - 1);
  note_row_change(cursor.y, row);
  cursor.y = row;
}

void CursorScroll::set_cursor_position(escape_parser::csi::OneBased line,
                                       escape_parser::csi::OneBased col) {
  // The sequence gives the line first, while move_cursor takes the column first.
  move_cursor(*this, CursorMove::absolute(zero_based(col)), CursorMove::absolute(zero_based(line)));
}

bool CursorScroll::cursor_within_horizontal_margins() const {
  return left_and_right_margins.contains(cursor.x);
}

void CursorScroll::scroll_up(std::size_t n) {
  const auto [enabled, hint] = effective_bidi();
  screen.active().scroll_up_within_margins(top_and_bottom_margins, left_and_right_margins, n, seqno,
                                           pen.clone_sgr_only(), enabled, hint);
}

void CursorScroll::scroll_up_with_pen(std::size_t n) {
  const auto [enabled, hint] = effective_bidi();
  screen.active().scroll_up_within_margins(top_and_bottom_margins, left_and_right_margins, n, seqno,
                                           pen, enabled, hint);
}

void CursorScroll::scroll_down(std::size_t n) {
  const auto [enabled, hint] = effective_bidi();
  screen.active().scroll_down_within_margins(top_and_bottom_margins, left_and_right_margins, n,
                                             seqno, pen.clone_sgr_only(), enabled, hint);
}

void CursorScroll::index() {
  // Must run before the row is tested, since it can move the cursor down onto the bottom margin,
  // where a scroll is due.
  before_line_feed();
  if (!cursor_within_horizontal_margins()) return;
  // Only the margin's last row scrolls. With origin mode off, a cursor below the region steps down
  // and stops at the last screen row without scrolling.
  if (cursor.y == top_and_bottom_margins.end - 1) {
    scroll_up_with_pen(1);
  } else {
    set_cursor_pos(CursorMove::relative(0), CursorMove::relative(1));
  }
}

void CursorScroll::next_line() {
  before_line_feed();
  const auto rows = static_cast<VisibleRowIndex>(screen.active().physical_rows());
  // Inside the region the cursor stops at the bottom margin; above or below it, the whole screen
  // is the limit.
  const VisibleRowIndex limit =
      top_and_bottom_margins.contains(cursor.y) ? top_and_bottom_margins.end : rows;
  std::size_t col = cursor.x;
  if (cursor_within_horizontal_margins()) {
    if (cursor.y == top_and_bottom_margins.end - 1) {
      // The cursor keeps its row while the text moves up, so there is no row change to note on
      // this path.
      scroll_up_with_pen(1);
      cursor.x = left_and_right_margins.start;
      cursor.seqno = seqno;
      wrap_next = false;
      return;
    }
    col = left_and_right_margins.start;
  } else {
    // With a left margin at 10 and a right one at 70, column 4 stays at 4 and column 75 goes back
    // to 10.
    col = std::min(col, left_and_right_margins.start);
  }
  const VisibleRowIndex row = std::max<VisibleRowIndex>(std::min(cursor.y + 1, limit - 1), 0);
  note_row_change(cursor.y, row);
  cursor.x = col;
  cursor.y = row;
  cursor.seqno = seqno;
  wrap_next = false;
}

void CursorScroll::reverse_index() {
  if (!cursor_within_horizontal_margins()) return;
  // A cursor above the top margin does not scroll either: it moves up and stops at row 0.
  if (cursor.y == top_and_bottom_margins.start) {
    scroll_down(1);
  } else {
    set_cursor_pos(CursorMove::relative(0), CursorMove::relative(-1));
  }
}

void CursorScroll::set_tab_stop_at_cursor() { tabs.set(cursor.x, true); }

void CursorScroll::reset_left_and_right_margins(std::size_t n) {
  if (!modes.left_and_right_margin_mode) return;
  const std::size_t cols = screen.active().physical_cols();
  // The parameter is the one-based last column: 40 gives margins {0, 40}, and values past the
  // width are cut to it. Both 0 and 1 give r = 0, which leaves margins and cursor untouched.
  const std::size_t r = std::min(n > 0 ? n - 1 : 0, cols - 1);
  if (r == 0) return;
  left_and_right_margins = {0, r + 1};
  // Follows the margin change because origin mode measures from the left margin: with an old
  // margin at 10, homing first would land on column 10.
  set_cursor_pos(CursorMove::absolute(0), CursorMove::absolute(0));
}

}  // namespace term
