/*
 * Drives a 20 by 5 terminal through the screen switches 47, 1047 and 1049 and checks which screen
 * is active, what row 0 shows and where cursor and pen end up. Every test makes its own terminal,
 * while successive feeds within a test act on the same one, so their order matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "term/terminal/tests/test-support.h"

namespace term {
namespace {

TEST(AlternateScreen, Mode1049SavesEntersClearsAndRestores) {
  auto t = testing::make_terminal(20, 5);
  // CSI 3;4H counts from one, so the position to be restored is x 3, y 2; the blue background is
  // the pen to be restored.
  t.feed("P\x1b[3;4H\x1b[44m\x1b[?1049h");
  EXPECT_TRUE(t->is_alt_screen_active());
  EXPECT_EQ(t->cursor_pos().x, 0u);
  EXPECT_EQ(t->cursor_pos().y, 0);
  EXPECT_EQ(t.row(0), "");
  t.feed("A");
  EXPECT_TRUE(t.cell_attrs(0, 0).background().is_default());  // pen reset
  t.feed("\x1b[?1049l");
  EXPECT_FALSE(t->is_alt_screen_active());
  EXPECT_EQ(t.row(0), "P");
  EXPECT_EQ(t->cursor_pos().x, 3u);
  EXPECT_EQ(t->cursor_pos().y, 2);
  t.feed("X");
  EXPECT_FALSE(t.cell_attrs(3, 2).background().is_default());  // pen restored
}

TEST(AlternateScreen, Mode1049TwiceSavesOnlyOnce) {
  auto t = testing::make_terminal(20, 5);
  // A second save would store y 4 from CSI 5;5H, and the reset would then return there instead of
  // to y 2.
  t.feed("\x1b[3;4H\x1b[?1049h\x1b[5;5H\x1b[?1049h");
  EXPECT_EQ(t->cursor_pos().y, 4);  // the second set did nothing
  t.feed("\x1b[?1049l");
  EXPECT_EQ(t->cursor_pos().x, 3u);
  EXPECT_EQ(t->cursor_pos().y, 2);
}

TEST(AlternateScreen, Reset1049OnPrimaryDoesNothing) {
  auto t = testing::make_terminal(20, 5);
  // ESC 7 first saves x 3, y 2, so a reset that restored the cursor on the primary screen would
  // show up as a jump away from x 4, y 4. The literal is split because "\x1b7" would be read as
  // one longer hex escape.
  t.feed("\x1b[3;4H\x1b" "7" "\x1b[5;5H\x1b[?1049l");
  EXPECT_EQ(t->cursor_pos().x, 4u);
  EXPECT_EQ(t->cursor_pos().y, 4);
}

TEST(AlternateScreen, Mode47KeepsTheAlternateContents) {
  auto t = testing::make_terminal(20, 5);
  t.feed("P\r\x1b[?47hALT\x1b[?47l");
  EXPECT_EQ(t.row(0), "P");
  EXPECT_EQ(t->cursor_pos().x, 3u);  // the cursor is not moved by the switch
  t.feed("\x1b[?47h");
  EXPECT_EQ(t.row(0), "ALT");
}

TEST(AlternateScreen, Reset1047ClearsBeforeLeaving) {
  auto t = testing::make_terminal(20, 5);
  t.feed("\x1b[?1047hALT\x1b[?1047l");
  EXPECT_FALSE(t->is_alt_screen_active());
  t.feed("\x1b[?1047h");
  EXPECT_EQ(t.row(0), "");
}

TEST(AlternateScreen, LeavingWhenPrimaryDoesNothing) {
  auto t = testing::make_terminal(20, 5);
  t.feed("P\x1b[44m\x1b[?47l\x1b[?1047lQ");
  EXPECT_EQ(t.row(0), "PQ");
  EXPECT_FALSE(t.cell_attrs(1, 0).background().is_default());
}

}  // namespace
}  // namespace term
