#include "term/cursor-edit/repeat.h"

#include <algorithm>
#include <optional>

namespace term {

namespace {

cell::Cell cell_at(const surface::Line& line, std::size_t column) {
  if (const std::optional<surface::CellRef> c = line.get_cell(column)) return c->to_cell();
  return cell::Cell(U' ', cell::CellAttributes());
}

}  // namespace

std::uint64_t repeat_count_limit(const Screen& screen) {
  return std::uint64_t{screen.physical_rows()} * screen.physical_cols();
}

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

  // Past the last column of the region the next copy goes to the left
  // margin of the next row, scrolling at the bottom margin.
  auto wrap = [&] {
    if (row == bottom - 1) {
      state.scroll_up(1);
    } else {
      row = std::min(row + 1, bottom);
    }
    col = left;
  };

  if (pending_wrap) {
    col += width;
    if (col > right - 1) wrap();
  }
  // A wide copy is never cut by the right margin (or, right of it, by the
  // screen's edge): one that does not fit whole goes to the next row, unless
  // the margins are too narrow for it anywhere.
  const bool fits_between_margins = left + width <= right;
  auto fits = [&] { return col + width <= (col < right ? right : cols); };

  // A screenful of copies is all that stays visible; more would only push
  // further copies of the same row through the region.
  std::uint64_t left_to_write = std::min<std::uint64_t>(n, repeat_count_limit(screen));
  while (left_to_write > 0) {
    if (!fits() && fits_between_margins) wrap();
    // The first copy goes where the cursor is, the others while they end
    // by the right margin; a row takes them as one run.
    const std::uint64_t fit = col < right ? std::max<std::size_t>((right - col) / width, 1) : 1;
    const auto run = static_cast<std::size_t>(std::min(fit, left_to_write));
    screen.visible_line_mut(row).write_cell_run(col, repeated, run, state.seqno);
    left_to_write -= run;
    col += run * width;
    if (col > right - 1) wrap();
  }
  state.cursor.x = col;
  state.cursor.y = row;
  if (pending_wrap) state.wrap_next = false;
}

}  // namespace term
