/*
 * Checks REP with fixed cases and against a simpler model. The table compares the first two rows,
 * and separate tests cover attributes and very large counts. The last test builds random screens,
 * runs REP through the parser on one terminal and the one-copy-at-a-time model on an identical
 * second one, and expects the same screens. A change to the wrapping or fitting rules has to be
 * made in both implementations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include <fmt/format.h>

#include "term/cursor-edit/repeat.h"
#include "term/terminal/tests/test-support.h"

namespace term {
namespace {

struct RepeatCase {
  const char* name;
  std::string bytes;
  std::string row0;
  std::string row1;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }

class Repeat : public ::testing::TestWithParam<RepeatCase> {};

// On ten columns the wrap cases need only a few copies, and row1 is empty where the copies should
// stay on the first row.
TEST_P(Repeat, WritesThePrecedingCharacterAgain) {
  const RepeatCase& c = GetParam();
  auto t = testing::make_terminal(10, 3);
  t.feed(c.bytes);
  EXPECT_EQ(t.row(0), c.row0) << c.name;
  EXPECT_EQ(t.row(1), c.row1) << c.name;
}

// With "abcdefgh" the h is on column 7, so two of four copies fill columns 8 and 9 and two start
// the next row. After "abc" and a wide character on columns 3 and 4, copies fit at 5 and 7; the
// third would need columns 9 and 10 and moves down, leaving column 9 blank.
INSTANTIATE_TEST_SUITE_P(
    Table, Repeat,
    ::testing::Values(
        RepeatCase{"rep", "ab\x1b[3b", "abbbb", ""},
        RepeatCase{"rep_wraps_at_right_edge", "abcdefgh\x1b[4b", "abcdefghhh", "hh"},
        RepeatCase{"rep_wide_repeats_whole_character", "\xe4\xbd\xa0\x1b[2b",
                   "\xe4\xbd\xa0\xe4\xbd\xa0\xe4\xbd\xa0", ""},
        // A copy that would be cut by the margin starts the next row instead.
        RepeatCase{"rep_wide_wraps_before_the_margin", "abc\xe4\xbd\xa0\x1b[3b",
                   "abc\xe4\xbd\xa0\xe4\xbd\xa0\xe4\xbd\xa0", "\xe4\xbd\xa0"},
        // The character just printed on the last column is repeated on the next line.
        RepeatCase{"rep_with_pending_wrap", "0123456789\x1b[2b", "0123456789", "99"},
        RepeatCase{"rep_keeps_the_cell_attributes_not_the_pen", "\x1b[1mx\x1b[0m\x1b[b", "xx", ""}),
    [](const ::testing::TestParamInfo<RepeatCase>& info) { return std::string(info.param.name); });

// The pen is reset before REP, so the background on column 1 can only come from the copied cell.
TEST(Repeat, KeepsTheCellAttributes) {
  auto t = testing::make_terminal(10, 3);
  t.feed("\x1b[44mx\x1b[0m\x1b[b");
  EXPECT_FALSE(t.cell_attrs(1, 0).background().is_default());
}

// The count is cut to a screenful, 30 here, so the loop ends quickly and the cursor stays on the
// screen.
TEST(Repeat, HugeCountScrollsWithinTheRegionAndEnds) {
  auto t = testing::make_terminal(10, 3);
  t.feed("x\x1b[999999999b");
  EXPECT_EQ(t.row(2).substr(0, 1), "x");
  EXPECT_LT(t->cursor_pos().y, 3);
}

TEST(Repeat, HugeCountWritesAScreenfulAndLeavesTheCursorWhereAScreenfulDoes) {
  auto huge = testing::make_terminal(10, 3);
  huge.feed("x\x1b[1000000000b");
  auto screenful = testing::make_terminal(10, 3);
  screenful.feed("x\x1b[30b");
  testing::expect_same_screens(huge, screenful, "REP 10^9 against REP 30");
  // 30 copies after the x: nine on the first row, ten on each of the
  // others, the region scrolls once and the last one starts the bottom row.
  EXPECT_EQ(huge.row(0), "xxxxxxxxxx");
  EXPECT_EQ(huge.row(1), "xxxxxxxxxx");
  EXPECT_EQ(huge.row(2), "x");
  EXPECT_EQ(huge->cursor_pos().x, 1u);
  EXPECT_EQ(huge->cursor_pos().y, 2);
  // Three visible rows plus the one that the single scroll pushed out at the top.
  EXPECT_EQ(huge->active_screen().line_count(), 4u);
}

// REP as one copy at a time: the reference for the row runs.
void repeat_cell_by_cell(CursorScroll& state, std::uint64_t n) {
  Screen& screen = state.active_screen();
  const std::size_t cols = screen.physical_cols();
  const std::size_t left = state.left_and_right_margins.start;
  const std::size_t right = state.left_and_right_margins.end;
  const VisibleRowIndex bottom = state.top_and_bottom_margins.end;
  std::size_t col = std::min(state.cursor.x, cols - 1);
  VisibleRowIndex row = state.cursor.y;
  const bool pending_wrap = state.wrap_next;
  // With a wrap pending the cursor has not moved past the last character, so the source is its own
  // column; otherwise it is the column before, or column 0 at the left edge.
  const std::size_t source = pending_wrap ? col : (col > 0 ? col - 1 : 0);
  const surface::Line& line = screen.visible_line(row);
  auto cell_at = [&](std::size_t x) {
    if (auto c = line.get_cell(x)) return c->to_cell();
    return cell::Cell(U' ', cell::CellAttributes());
  };
  // The cell is copied out before the loop, because line refers to a row of the screen that
  // writing and scrolling change.
  cell::Cell repeated = cell_at(source);
  // After a wide character on columns 0 and 1 the cursor is on 2. Column 1 reads as a space, but
  // column 0 has width 2, so the wide cell is taken.
  if (repeated.str() == " " && source > 0 && cell_at(source - 1).width() > 1) {
    repeated = cell_at(source - 1);
  }
  const std::size_t width = std::max<std::size_t>(repeated.width(), 1);
  auto next_row = [&] {
    // The bottom margin is exclusive, so its last row is bottom - 1. There the content moves up
    // and the row number stays.
    if (row == bottom - 1) {
      state.scroll_up(1);
    } else {
      row = std::min(row + 1, bottom);
    }
    col = left;
  };
  auto advance = [&] {
    col += width;
    if (col > right - 1) next_row();
  };
  // A pending wrap is carried out first: on ten columns, column 9 plus width 1 passes the right
  // margin, and the first copy starts at the left margin of the next row.
  if (pending_wrap) advance();
  const std::uint64_t count = std::min(n, repeat_count_limit(screen));
  for (std::uint64_t i = 0; i < count; ++i) {
    const bool fits = col + width <= (col < right ? right : cols);
    // When the margins are narrower than the character, another row would not help, so the copy is
    // written where it stands.
    if (!fits && left + width <= right) next_row();
    screen.set_cell(col, row, repeated, state.seqno);
    advance();
  }
  state.cursor.x = col;
  state.cursor.y = row;
  if (pending_wrap) state.wrap_next = false;
}

TEST(Repeat, RowRunsMatchCopyingCellByCell) {
  // The seed is fixed and the generator is defined by the standard, so every run builds the same
  // rounds and a failing one can be repeated.
  std::mt19937 random(20261218);
  // The texts vary what a cell can hold: narrow, wide, with a combining mark, a plain space,
  // coloured, hyperlinked, and a wide character after narrow ones.
  const char* const texts[] = {"a", "\xe4\xbd\xa0", "e\xcc\x81", " ", "\x1b[44mz\x1b[0m",
                               "\x1b]8;;http://x/\x1b\\l\x1b]8;;\x1b\\", "ab\xe4\xbd\xa0"};
  for (int round = 0; round < 400; ++round) {
    // Small sizes make wraps, scrolls and margins too narrow for a wide character turn up often.
    const std::size_t cols = 1 + random() % 12;
    const std::size_t rows = 1 + random() % 6;
    std::string setup;
    // Some rows hold text already, in the plain or the compact form.
    for (std::size_t y = 0; y < rows; ++y) {
      if (random() % 2 == 0) continue;
      setup += fmt::format("\x1b[{};{}H", y + 1, 1 + random() % cols);
      setup += texts[random() % std::size(texts)];
    }
    if (random() % 2 == 0) {
      const std::size_t top = 1 + random() % rows;
      // The bottom is drawn from top up to rows, so it can equal top; such a pair is ignored and
      // the region stays as it was.
      setup += fmt::format("\x1b[{};{}r", top, top + random() % (rows - top + 1));
    }
    if (random() % 2 == 0) {
      const std::size_t first = 1 + random() % cols;
      setup += fmt::format("\x1b[?69h\x1b[{};{}s", first, first + random() % (cols - first + 1));
    }
    // The column may be one past the last, a position CUP allows and REP has to handle.
    setup += fmt::format("\x1b[{};{}H", 1 + random() % rows, 1 + random() % (cols + 1));
    setup += texts[random() % std::size(texts)];
    const std::uint32_t counts[] = {1, 2, 7, 100, 999999999};
    const std::uint32_t n = random() % 3 == 0 ? counts[random() % std::size(counts)]
                                              : static_cast<std::uint32_t>(random() % 80);
    const std::string context = fmt::format("round {} {}x{} setup {:?} n {}", round, cols, rows,
                                            setup, n);

    // Both terminals get the same setup, so a difference at the end comes from the repeat itself.
    auto runs = testing::make_terminal(cols, rows);
    auto cells = testing::make_terminal(cols, rows);
    runs.feed(setup);
    cells.feed(setup);
    runs.feed(fmt::format("\x1b[{}b", n));
    cells->perform_actions({});
    // A count of 0 means 1, as for the other CSI functions.
    repeat_cell_by_cell(*cells.terminal, std::max<std::uint32_t>(n, 1));
    testing::expect_same_screens(runs, cells, context);
    // Stopping at the first failing round keeps the output down to one context string.
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace term
