#include "term/cursor-edit/repeat.h"

#include <algorithm>
#include <optional>

namespace term {

namespace {

// More copies than this only scroll further copies through the region; the
// count is cut here so that one sequence cannot hold the terminal for long.
constexpr std::uint32_t kMaxRepeatCount = 65535;

cell::Cell cell_at(const surface::Line& line, std::size_t column) {
  if (const std::optional<surface::CellRef> c = line.get_cell(column)) return c->to_cell();
  return cell::Cell(U' ', cell::CellAttributes());
}

}  // namespace

void repeat_preceding_character(CursorScroll& state, std::uint32_t n) {
  Screen& screen = state.active_screen();
  const std::size_t cols = screen.physical_cols();
  const std::size_t left = state.left_and_right_margins.start;
  const std::size_t right = state.left_and_right_margins.end;
  const VisibleRowIndex bottom = state.top_and_bottom_margins.end;

  // The cursor may stand one past the last column; it then writes as if it
  // stood on the last one, like printing does.
  std::size_t col = std::min(state.cursor.x, cols - 1);
  VisibleRowIndex row = state.cursor.y;

  // With a wrap pending, the character just printed is under the cursor.
  const bool pending_wrap = state.wrap_next;
  std::size_t source = pending_wrap ? col : (col > 0 ? col - 1 : 0);
  const surface::Line& line = screen.visible_line(row);
  cell::Cell repeated = cell_at(line, source);
  // A space right after a wide character is that character's second half.
  if (repeated.str() == " " && source > 0) {
    cell::Cell before = cell_at(line, source - 1);
    if (before.width() > 1) repeated = std::move(before);
  }
  const std::size_t width = std::max<std::size_t>(repeated.width(), 1);

  auto advance = [&] {
    col += width;
    if (col <= right - 1) return;
    if (row == bottom - 1) {
      state.scroll_up(1);
      col = left;
    } else {
      col = left;
      row = std::min(row + 1, bottom);
    }
  };

  if (pending_wrap) advance();
  const std::uint32_t count = std::min(n, kMaxRepeatCount);
  for (std::uint32_t i = 0; i < count; ++i) {
    screen.set_cell(col, row, repeated, state.seqno);
    advance();
  }
  state.cursor.x = col;
  state.cursor.y = row;
  if (pending_wrap) state.wrap_next = false;
}

}  // namespace term
