/*
 * Checks what saving and restoring the cursor brings back and what it leaves alone. Each test
 * saves, changes the state and restores, then reads either the terminal's fields or the cell a
 * printed character landed in. The save and restore pairs ESC 7 and ESC 8, CSI s and CSI u, and
 * mode 1048 are all covered.
 */
#include <gtest/gtest.h>

#include <string>

#include "term/terminal/tests/test-support.h"

namespace term {
namespace {

class SaveRestore : public ::testing::TestWithParam<std::pair<std::string, std::string>> {};

// Both the ESC 7 / ESC 8 pair and CSI s / CSI u restore position and pen.
TEST_P(SaveRestore, RestoresPositionAndPen) {
  const auto& [save, restore] = GetParam();
  auto t = testing::make_terminal(80, 24);
  // Position and pen are both changed between save and restore, so the X lands on column 3, row 2
  // with a background only if both come back.
  t.feed("\x1b[3;4H\x1b[44m" + save + "\x1b[10;10H\x1b[0m" + restore + "X");
  EXPECT_EQ(t.cell_text(3, 2), "X");
  EXPECT_FALSE(t.cell_attrs(3, 2).background().is_default());
}

// The literals are split because a hex escape takes every hex digit that follows: "\x1b7" would be
// read as one number.
INSTANTIATE_TEST_SUITE_P(Forms, SaveRestore,
                         ::testing::Values(std::make_pair(std::string("\x1b" "7"), std::string("\x1b" "8")),
                                           std::make_pair(std::string("\x1b[s"), std::string("\x1b[u"))));

// The q tells the character sets apart: with line drawing still in G0 it would print as a line.
TEST(SavedCursor, RestoreWithoutSaveGoesHomeWithDefaultPen) {
  auto t = testing::make_terminal(80, 24);
  t.feed("\x1b[5;5H\x1b[44m\x1b(0\x1b" "8" "q");
  EXPECT_EQ(t.cell_text(0, 0), "q");  // ASCII again, not line drawing
  EXPECT_TRUE(t.cell_attrs(0, 0).background().is_default());
}

TEST(SavedCursor, RestoresShapeButNotVisibility) {
  auto t = testing::make_terminal(80, 24);
  t.feed("\x1b[2 q\x1b" "7" "\x1b[0 q\x1b[?25l\x1b" "8");
  EXPECT_EQ(t->cursor_pos().shape, surface::CursorShape::SteadyBlock);
  EXPECT_FALSE(t->modes.cursor_visible);
}

// The saved row is absolute. Home in this region is row 4, and the restore must give 4 again, not
// 8 with the top margin added twice.
TEST(SavedCursor, RestoresOriginModeAndClearsItFirst) {
  auto t = testing::make_terminal(80, 24);
  t.feed("\x1b[5;10r\x1b[?6h\x1b" "7" "\x1b[?6l\x1b" "8");
  EXPECT_TRUE(t->modes.dec_origin_mode);
  EXPECT_EQ(t->cursor_pos().y, 4);
}

TEST(SavedCursor, RestoreClearsNewlineModeAndShiftOut) {
  auto t = testing::make_terminal(80, 24);
  t.feed("\x1b" "7" "\x1b[20h\x0e\x1b" "8");
  EXPECT_FALSE(t->modes.newline_mode);
  EXPECT_FALSE(t->charsets.shift_out);
}

// The alternate screen saves row 8, column 8 in between. Back on the main screen, the restore must
// still find row 2, column 2.
TEST(SavedCursor, EachScreenKeepsItsOwn) {
  auto t = testing::make_terminal(80, 24);
  t.feed("\x1b[3;3H\x1b" "7" "\x1b[?47h\x1b[9;9H\x1b" "7" "\x1b[?47l\x1b[1;1H\x1b" "8");
  EXPECT_EQ(t->cursor_pos().x, 2u);
  EXPECT_EQ(t->cursor_pos().y, 2);
}

TEST(SavedCursor, Mode1048SavesAndRestores) {
  auto t = testing::make_terminal(80, 24);
  t.feed("\x1b[4;6H\x1b[?1048h\x1b[1;1H\x1b[?1048l");
  EXPECT_EQ(t->cursor_pos().x, 5u);
  EXPECT_EQ(t->cursor_pos().y, 3);
}

}  // namespace
}  // namespace term
