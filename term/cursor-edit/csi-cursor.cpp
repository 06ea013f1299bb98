// The CSI cursor functions: relative and absolute motion, tab stops, the
// scroll margins, cursor saving and the cursor's shape.

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>

#include "logging/log.h"
#include "term/cursor-edit/cursor-edit.h"
#include "term/log-targets.h"
#include "term/reports/reports.h"
#include "term/terminal/cursor-scroll.h"

namespace term {

namespace {

using escape_parser::csi::Cursor;

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// out a new style here.
surface::CursorShape shape_of(escape_parser::csi::CursorStyle style) {
  using escape_parser::csi::CursorStyle;
  switch (style) {
    case CursorStyle::Default: return surface::CursorShape::Default;
    case CursorStyle::BlinkingBlock: return surface::CursorShape::BlinkingBlock;
    case CursorStyle::SteadyBlock: return surface::CursorShape::SteadyBlock;
    case CursorStyle::BlinkingUnderline: return surface::CursorShape::BlinkingUnderline;
    case CursorStyle::SteadyUnderline: return surface::CursorShape::SteadyUnderline;
    case CursorStyle::BlinkingBar: return surface::CursorShape::BlinkingBar;
    case CursorStyle::SteadyBar: return surface::CursorShape::SteadyBar;
  }
  // Reached only by a value that matches no enumerator.
  return surface::CursorShape::Default;
}

// A one-based parameter as a zero-based position.
std::int64_t zero_based(escape_parser::csi::OneBased value) {
  // Parameter 5 gives 4, while 0 and 1 both give 0, so an explicit zero means the first position.
  // The test also keeps the result from going negative.
  return value.value > 0 ? static_cast<std::int64_t>(value.value) - 1 : 0;
}

// The motions that clamp against the margins only when the cursor starts
// inside them (CUU, CUD, CUF and the line forms built on them).
struct Motion {
  // A reference to the live state, so the const methods below can still move the cursor, and each
  // motion sees the margins as they are at that moment.
  CursorScroll& state;

  std::int64_t rows() const { return static_cast<std::int64_t>(state.active_screen().physical_rows()); }
  std::int64_t cols() const { return static_cast<std::int64_t>(state.active_screen().physical_cols()); }

  // A cursor at or below the top margin stops there; one above it may go on to row 0. With the top
  // margin at row 5, moving up 10 from row 7 gives max(-3, 5) = 5, and from row 3 it gives max(-7,
  // 0) = 0. The row must be signed for this to work.
  VisibleRowIndex row_up(std::uint32_t n) const {
    const VisibleRowIndex top = state.top_and_bottom_margins.start;
    const VisibleRowIndex floor = state.cursor.y >= top ? top : 0;
    return std::max(state.cursor.y - static_cast<VisibleRowIndex>(n), floor);
  }

  // The margin's end is exclusive, hence bottom - 1. On 24 rows with the end at 20, moving down 15
  // from row 10 stops at row 19, while from row 21, already below the region, it stops at row 23.
  VisibleRowIndex row_down(std::uint32_t n) const {
    const VisibleRowIndex bottom = state.top_and_bottom_margins.end;
    const VisibleRowIndex ceiling = state.cursor.y < bottom ? bottom - 1 : rows() - 1;
    return std::max<VisibleRowIndex>(std::min(state.cursor.y + static_cast<VisibleRowIndex>(n), ceiling), 0);
  }

  std::size_t column_right(std::uint32_t n) const {
    const auto x = static_cast<std::int64_t>(state.cursor.x);
    const auto right = static_cast<std::int64_t>(state.left_and_right_margins.end);
    // A cursor at or past the right margin is limited by the screen instead. With 80 columns and
    // the margin's end at 80, a cursor standing at 80 takes the second case and comes back to
    // column 79.
    const std::int64_t ceiling = x < right ? right - 1 : cols() - 1;
    return static_cast<std::size_t>(std::max<std::int64_t>(std::min(x + n, ceiling), 0));
  }

  // Stores the position and stamps the cursor. Unlike set_cursor_pos these
  // motions leave the pen's semantic type alone.
  void place(std::size_t x, VisibleRowIndex y) const {
    // Nothing is clamped here: callers pass a row or column that the functions above have limited,
    // or one taken from the state.
    state.cursor.x = x;
    state.cursor.y = y;
    state.cursor.seqno = state.seqno;
    // A wrap still pending from the old position must not take effect at the new one.
    state.wrap_next = false;
  }
};

// Steps from stop to stop and ends at the last column inside the right margin when no stop is
// left. With the margin's end at 80 and no stop after column 75, the cursor goes to 79. A count of
// 0 returns before the cursor is stamped, so it changes nothing.
void forward_tabulation(CursorScroll& t, std::uint32_t n) {
  if (n == 0) return;
  t.cursor.seqno = t.seqno;
  // The margin's end is unsigned, so an end of 0 is handled apart to keep the subtraction from
  // wrapping.
  const std::size_t last = t.left_and_right_margins.end > 0 ? t.left_and_right_margins.end - 1 : 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::size_t next = std::min(t.tabs.next_stop_after(t.cursor.x).value_or(last), last);
    if (next == t.cursor.x) break;  // further steps land on the same column
    t.cursor.x = next;
  }
}

// Unlike the forward form, each step goes through set_cursor_pos, with a relative 0 to keep the
// row. When no stop lies to the left the target is column 0.
void backward_tabulation(CursorScroll& t, std::uint32_t n) {
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::size_t before = t.cursor.x;
    const std::size_t stop = t.tabs.previous_stop_before(t.cursor.x).value_or(0);
    t.set_cursor_pos(CursorMove::absolute(static_cast<std::int64_t>(stop)), CursorMove::relative(0));
    // Compared after the move, so the loop ends as soon as a step changes nothing, however large n
    // is.
    if (t.cursor.x == before) break;
  }
}

// Only character tab stops are kept, so the three kinds that concern a line's stops change nothing
// and are at most logged, when the configuration asks for it.
void clear_tab_stops(CursorScroll& t, escape_parser::csi::TabulationClear kind) {
  using escape_parser::csi::TabulationClear;
  switch (kind) {
    case TabulationClear::ClearCharacterTabStopAtActivePosition:
      t.tabs.set(t.cursor.x, false);
      return;
    case TabulationClear::ClearAllCharacterTabStops:
    case TabulationClear::ClearAllTabStops:  // there are no line tab stops to clear
      t.tabs.clear_all();
      return;
    case TabulationClear::ClearLineTabStopAtActiveLine:
    case TabulationClear::ClearCharacterTabStopsAtActiveLine:
    case TabulationClear::ClearAllLineTabStops:
      if (t.config->log_unknown_escape_sequences()) {
        logging::warn(kTerminalStateLogTarget, "unhandled TabulationClear {}",
                      escape_parser::csi::name_of(kind));
      }
      return;
  }
}

// Turns one-based inclusive rows into a zero-based range with an exclusive end. On 24 rows, 5 and
// 20 give first = 4 and final_row = 19, stored as {4, 20}; a bottom of 99 is cut to the last row,
// 23.
void set_top_and_bottom_margins(CursorScroll& t, escape_parser::csi::OneBased top,
                                escape_parser::csi::OneBased bottom) {
  const auto last = static_cast<std::int64_t>(t.active_screen().physical_rows()) - 1;
  const std::int64_t first = std::min(zero_based(top), last);
  const std::int64_t final_row = std::min(zero_based(bottom), last);
  // A region needs at least two rows. An equal or reversed pair is dropped whole: neither the
  // margins nor the cursor change.
  if (final_row <= first) return;
  t.top_and_bottom_margins = {first, final_row + 1};
  // The margins are stored first, so that the move home runs with the new region in force.
  t.set_cursor_pos(CursorMove::absolute(0), CursorMove::absolute(0));
  // Asked beforehand so that the cursor's description is not built when debug logging is off.
  if (logging::enabled(logging::Level::Debug, kTerminalStateLogTarget)) {
    logging::debug(kTerminalStateLogTarget,
                   "SetTopAndBottomMargins {} (and move cursor to top left: {})",
                   t.top_and_bottom_margins, t.cursor.debug_string());
  }
}

void set_left_and_right_margins(CursorScroll& t, escape_parser::csi::OneBased left,
                                escape_parser::csi::OneBased right) {
  const auto last = static_cast<std::int64_t>(t.active_screen().physical_cols()) - 1;
  const std::int64_t l = zero_based(left);
  const std::int64_t r = std::min(zero_based(right), last);
  // As with the rows, at least two columns are needed. Since r is at most last, passing this test
  // also puts l below last. On 80 columns, 10 and 70 give l = 9 and r = 69, stored as {9, 70}.
  if (l >= r) return;
  t.left_and_right_margins = {static_cast<std::size_t>(std::min(l, last)),
                            static_cast<std::size_t>(r + 1)};
  t.set_cursor_pos(CursorMove::absolute(0), CursorMove::absolute(0));
}

}  // namespace

// Picks the action by the type held in the variant. CUU, CUD, CUF and the line forms go through
// Motion, which does its own clamping, while most other moves are handed to set_cursor_pos or
// set_cursor_position.
void perform_csi_cursor(CursorScroll& state, AnswerWriter& answers,
                        const escape_parser::csi::Cursor& function) {
  // The most frequent function, taken before the dispatch on all of them.
  if (const auto* position = function.get<Cursor::Position>()) {
    state.set_cursor_position(position->line, position->col);
    return;
  }
  const Motion motion{state};
  std::visit(
      [&](const auto& f) {
        using T = std::decay_t<decltype(f)>;
        if constexpr (std::is_same_v<T, Cursor::Up>) {
          motion.place(state.cursor.x, motion.row_up(f.value));
        } else if constexpr (std::is_same_v<T, Cursor::Down>) {
          motion.place(state.cursor.x, motion.row_down(f.value));
        } else if constexpr (std::is_same_v<T, Cursor::Right>) {
          motion.place(motion.column_right(f.value), state.cursor.y);
        } else if constexpr (std::is_same_v<T, Cursor::Left>) {
          // The performer turns CUB into backspaces; nothing arrives here.
        } else if constexpr (std::is_same_v<T, Cursor::NextLine>) {
          // The column becomes the left margin's start even when the cursor stood to the left of
          // it.
          motion.place(state.left_and_right_margins.start, motion.row_down(f.value));
        } else if constexpr (std::is_same_v<T, Cursor::PrecedingLine>) {
          motion.place(state.left_and_right_margins.start, motion.row_up(f.value));
        } else if constexpr (std::is_same_v<T, Cursor::CharacterAbsolute>) {
          state.set_cursor_pos(CursorMove::absolute(zero_based(f.value)), CursorMove::relative(0));
        } else if constexpr (std::is_same_v<T, Cursor::Position> ||
                             std::is_same_v<T, Cursor::CharacterAndLinePosition>) {
          // Position has already returned above, but std::visit instantiates this lambda for every
          // alternative, so the type still needs a branch to keep the static_assert below from
          // firing.
          state.set_cursor_position(f.line, f.col);
        } else if constexpr (std::is_same_v<T, Cursor::ForwardTabulation>) {
          forward_tabulation(state, f.value);
        } else if constexpr (std::is_same_v<T, Cursor::BackwardTabulation>) {
          backward_tabulation(state, f.value);
        } else if constexpr (std::is_same_v<T, Cursor::CharacterPositionAbsolute>) {
          // In origin mode the column counts from the left margin: with the margin at column 10,
          // parameter 5 gives 4 + 10 = 14. The limit is the screen's last column, not the right
          // margin.
          const std::int64_t left =
              state.modes.dec_origin_mode
                  ? static_cast<std::int64_t>(state.left_and_right_margins.start)
                  : 0;
          const std::int64_t col = std::min(zero_based(f.value) + left, motion.cols() - 1);
          state.cursor.x = static_cast<std::size_t>(std::max<std::int64_t>(col, 0));
          state.cursor.seqno = state.seqno;
          state.wrap_next = false;
        } else if constexpr (std::is_same_v<T, Cursor::CharacterPositionForward>) {
          state.set_cursor_pos(CursorMove::relative(f.value), CursorMove::relative(0));
        } else if constexpr (std::is_same_v<T, Cursor::CharacterPositionBackward>) {
          // Widened to a signed 64-bit value before the minus sign, since negating an unsigned
          // count would wrap to a large positive one.
          state.set_cursor_pos(CursorMove::relative(-static_cast<std::int64_t>(f.value)),
                               CursorMove::relative(0));
        } else if constexpr (std::is_same_v<T, Cursor::LinePositionAbsolute>) {
          // Signed: a line of 0 gives -1, which the clamping takes care of.
          state.set_cursor_pos(CursorMove::relative(0),
                               CursorMove::absolute(static_cast<std::int64_t>(f.value) - 1));
        } else if constexpr (std::is_same_v<T, Cursor::LinePositionForward>) {
          state.set_cursor_pos(CursorMove::relative(0), CursorMove::relative(f.value));
        } else if constexpr (std::is_same_v<T, Cursor::LinePositionBackward>) {
          state.set_cursor_pos(CursorMove::relative(0),
                               CursorMove::relative(-static_cast<std::int64_t>(f.value)));
        } else if constexpr (std::is_same_v<T, Cursor::TabulationClear>) {
          clear_tab_stops(state, f.value);
        } else if constexpr (std::is_same_v<T, Cursor::TabulationControl> ||
                             std::is_same_v<T, Cursor::LineTabulation> ||
                             std::is_same_v<T, Cursor::ActivePositionReport>) {
          // Ignored.
        } else if constexpr (std::is_same_v<T, Cursor::RequestActivePositionReport>) {
          report_cursor_position(state, answers);
        } else if constexpr (std::is_same_v<T, Cursor::SaveCursor>) {
          // The same final s has two meanings: with left and right margin mode on, the form
          // without parameters resets those margins and saves nothing.
          if (state.modes.left_and_right_margin_mode) {
            state.reset_left_and_right_margins(state.active_screen().physical_cols() + 1);
          } else {
            save_cursor(state);
          }
        } else if constexpr (std::is_same_v<T, Cursor::RestoreCursor>) {
          restore_cursor(state);
        } else if constexpr (std::is_same_v<T, Cursor::SetTopAndBottomMargins>) {
          set_top_and_bottom_margins(state, f.top, f.bottom);
        } else if constexpr (std::is_same_v<T, Cursor::SetLeftAndRightMargins>) {
          // Without DECLRMM, CSI with parameters and final s is the cursor save.
          if (state.modes.left_and_right_margin_mode) {
            set_left_and_right_margins(state, f.left, f.right);
          } else {
            save_cursor(state);
          }
        } else if constexpr (std::is_same_v<T, Cursor::CursorStyle>) {
          // Only the shape changes; the position, the sequence number and a pending wrap stay as
          // they are.
          state.cursor.shape = shape_of(f.value);
          logging::debug(kTerminalStateLogTarget, "Cursor shape is now {}",
                         escape_parser::csi::name_of(f.value));
        } else {
          // The condition depends on T, so it fails only if this branch is instantiated: a new
          // alternative without a branch of its own stops the build.
          static_assert(sizeof(T) == 0, "every cursor function is handled");
        }
      },
      function.value);
}

}  // namespace term
