// The CSI editing functions: erasing in the line and the display, inserting
// and deleting characters and lines, and scrolling the region. None of them
// moves the cursor (REP, in repeat.cpp, is the exception).

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <variant>

#include "term/cursor-edit/cursor-edit.h"
#include "term/cursor-edit/repeat.h"
#include "term/terminal/cursor-scroll.h"

namespace term {

namespace {

using escape_parser::csi::Edit;

// What every edit reads once: the blank attributes (the pen's SGR part) and
// the bidi pair in force.
struct EditContext {
  cell::CellAttributes blank;
  bool bidi_enabled;
  bidi::ParagraphDirectionHint bidi_hint;

  // Takes copies, so a context describes the state at the moment it is built. Build a new one for
  // each function rather than keeping it across pen or bidi changes.
  explicit EditContext(const CursorScroll& state) : blank(state.pen.clone_sgr_only()) {
    const auto [enabled, hint] = state.effective_bidi();
    bidi_enabled = enabled;
    bidi_hint = hint;
  }
};

// Works on half-open column ranges over the whole width of the screen; the left and right margins
// play no part.
void erase_in_line(CursorScroll& state, const EditContext& ctx,
                   escape_parser::csi::EraseInLine mode) {
  using escape_parser::csi::EraseInLine;
  Screen& screen = state.active_screen();
  const std::size_t cols = screen.physical_cols();
  const std::size_t x = state.cursor.x;
  ColumnRange columns;
  switch (mode) {
    // On 80 columns with the cursor at 79, a pending wrap gives the empty range {80, 80} and the
    // last character survives; without one the range is {79, 80} and the cell is erased.
    case EraseInLine::EraseToEndOfLine:
      // With a wrap pending the cursor's own cell holds the last character.
      columns = {std::min(x + (state.wrap_next ? 1 : 0), cols), cols};
      break;
    case EraseInLine::EraseToStartOfLine:
      // The cursor may stand one past the last column; nothing lies there.
      columns = {0, std::min(x + 1, cols)};
      break;
    case EraseInLine::EraseLine:
      columns = {0, cols};
      break;
  }
  screen.clear_line(state.cursor.y, columns, ctx.blank, state.seqno, ctx.bidi_enabled,
                    ctx.bidi_hint);
}

// Blanks a whole row and also returns it to single width and height. The cursor's row in the two
// partial display erases goes through erase_in_line instead and keeps its size bits.
void clear_row(CursorScroll& state, const EditContext& ctx, VisibleRowIndex row) {
  Screen& screen = state.active_screen();
  screen.clear_line(row, {0, screen.physical_cols()}, ctx.blank, state.seqno, ctx.bidi_enabled,
                    ctx.bidi_hint);
  surface::Line& line = screen.visible_line_mut(row);
  surface::LineBits bits = line.bits();
  bits.clear(surface::LineBits::DOUBLE_WIDTH_HEIGHT_MASK);
  line.set_bits(bits);
  // The size bits changed after clear_line was given the sequence number, so the line is stamped
  // for that change too.
  line.update_seqno(state.seqno);
}

void erase_display(CursorScroll& state, const EditContext& ctx,
                   escape_parser::csi::EraseInDisplay mode) {
  using escape_parser::csi::EraseInDisplay;
  const auto rows = static_cast<VisibleRowIndex>(state.active_screen().physical_rows());
  switch (mode) {
    // The cursor's row is erased in part and the rows below it in full: with 24 rows and the
    // cursor on row 10, rows 11 to 23 are cleared. The next case mirrors this with rows 0 to 9.
    case EraseInDisplay::EraseToEndOfDisplay:
      erase_in_line(state, ctx, escape_parser::csi::EraseInLine::EraseToEndOfLine);
      for (VisibleRowIndex row = state.cursor.y + 1; row < rows; ++row) clear_row(state, ctx, row);
      return;
    case EraseInDisplay::EraseToStartOfDisplay:
      erase_in_line(state, ctx, escape_parser::csi::EraseInLine::EraseToStartOfLine);
      for (VisibleRowIndex row = 0; row < state.cursor.y; ++row) clear_row(state, ctx, row);
      return;
    case EraseInDisplay::EraseDisplay:
      for (VisibleRowIndex row = 0; row < rows; ++row) clear_row(state, ctx, row);
      return;
    // Leaves the rows loop out altogether: this mode is passed to the screen and needs neither the
    // blank attributes nor the cursor.
    case EraseInDisplay::EraseScrollback:
      state.active_screen().erase_scrollback();
      return;
  }
}

// Insertion of characters and both line functions do nothing unless the cursor is inside all four
// margins.
bool cursor_within_region(const CursorScroll& state) {
  return state.top_and_bottom_margins.contains(state.cursor.y) &&
         state.cursor_within_horizontal_margins();
}

// Each round inserts one cell at the cursor, with the right margin as the limit of the shift. At
// column 75 with the margin's end at 80, a count of 200 is cut to 5 rounds. The unsigned
// subtraction relies on the region test having put the cursor left of that end.
void insert_characters(CursorScroll& state, std::uint32_t n) {
  if (!cursor_within_region(state)) return;
  const std::size_t right = state.left_and_right_margins.end;
  // Past right - x insertions every cell up to the margin is already blank.
  const std::size_t count = std::min<std::size_t>(n, right - state.cursor.x);
  for (std::size_t i = 0; i < count; ++i) {
    state.active_screen().insert_cell(state.cursor.x, state.cursor.y, right, state.seqno);
  }
}

// Only the horizontal margins are tested, so this also works on rows above or below the scroll
// region.
void delete_characters(CursorScroll& state, const EditContext& ctx, std::uint32_t n) {
  if (!state.cursor_within_horizontal_margins()) return;
  const std::size_t x = state.cursor.x;
  const std::size_t right = state.left_and_right_margins.end;
  // From column 70 with the margin's end at 80, a count of 20 gives min(90, 80) - 70 = 10 rounds.
  const std::size_t rounds = std::min<std::size_t>(x + n, right) - x;
  surface::Line& line = state.active_screen().visible_line_mut(state.cursor.y);
  // The column stays at x in every round, because each deletion brings the next cell into that
  // place.
  for (std::size_t i = 0; i < rounds; ++i) {
    line.delete_cell_within_margin(x, right, state.seqno, ctx.blank);
  }
}

// Overwrites cells in place and shifts nothing, so the limit is the screen's width and not the
// right margin: from column 78 of 80, a count of 5 blanks columns 78 and 79. A cursor one past the
// last column gives an empty loop.
void erase_characters(CursorScroll& state, const EditContext& ctx, std::uint32_t n) {
  Screen& screen = state.active_screen();
  const std::size_t end = std::min<std::size_t>(state.cursor.x + n, screen.physical_cols());
  const cell::Cell blank(U' ', ctx.blank);
  for (std::size_t x = state.cursor.x; x < end; ++x) {
    screen.set_cell(x, state.cursor.y, blank, state.seqno);
  }
}

// IL and DL: the rows from the cursor to the bottom margin move within the
// left and right margins.
void insert_or_delete_lines(CursorScroll& state, const EditContext& ctx, std::uint32_t n,
                            bool insert) {
  if (!cursor_within_region(state)) return;
  // The region starts at the cursor's row, so the rows above it stay put. Inserting 2 lines at row
  // 5 with the bottom end at 20 moves row 5 to row 7 and drops what was in rows 18 and 19.
  const VisibleRowRange region{state.cursor.y, state.top_and_bottom_margins.end};
  Screen& screen = state.active_screen();
  if (insert) {
    screen.scroll_down_within_margins(region, state.left_and_right_margins, n, state.seqno,
                                      ctx.blank, ctx.bidi_enabled, ctx.bidi_hint);
  } else {
    screen.scroll_up_within_margins(region, state.left_and_right_margins, n, state.seqno,
                                    ctx.blank, ctx.bidi_enabled, ctx.bidi_hint);
  }
}

}  // namespace

// Gives callers outside the CSI dispatch the same erase, with a context built from the current
// pen.
void erase_in_display(CursorScroll& state, escape_parser::csi::EraseInDisplay mode) {
  erase_display(state, EditContext(state), mode);
}

// The context is built only in the branches that use it, which spares the others a copy of the
// pen's attributes.
void perform_csi_edit(CursorScroll& state, const escape_parser::csi::Edit& edit) {
  std::visit(
      [&](const auto& f) {
        using T = std::decay_t<decltype(f)>;
        if constexpr (std::is_same_v<T, Edit::InsertCharacter>) {
          insert_characters(state, f.value);
        } else if constexpr (std::is_same_v<T, Edit::DeleteCharacter>) {
          delete_characters(state, EditContext(state), f.value);
        } else if constexpr (std::is_same_v<T, Edit::EraseCharacter>) {
          erase_characters(state, EditContext(state), f.value);
        } else if constexpr (std::is_same_v<T, Edit::EraseInLine>) {
          erase_in_line(state, EditContext(state), f.value);
        } else if constexpr (std::is_same_v<T, Edit::EraseInDisplay>) {
          erase_display(state, EditContext(state), f.value);
        } else if constexpr (std::is_same_v<T, Edit::InsertLine>) {
          insert_or_delete_lines(state, EditContext(state), f.value, /*insert=*/true);
        } else if constexpr (std::is_same_v<T, Edit::DeleteLine>) {
          insert_or_delete_lines(state, EditContext(state), f.value, /*insert=*/false);
        } else if constexpr (std::is_same_v<T, Edit::ScrollUp>) {
          // Scrolling is given only the count, since the terminal state itself holds the margins
          // and the pen.
          state.scroll_up(f.value);
        } else if constexpr (std::is_same_v<T, Edit::ScrollDown>) {
          state.scroll_down(f.value);
        } else if constexpr (std::is_same_v<T, Edit::Repeat>) {
          repeat_preceding_character(state, f.value);
        } else {
          // Depends on T, so it breaks the build only when an alternative has no branch above.
          static_assert(sizeof(T) == 0, "every editing function is handled");
        }
      },
      edit.value);
}

}  // namespace term
