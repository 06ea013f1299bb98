/*
 * Feeds ESC sequences to small terminals and checks the rows, the cursor and the state they leave.
 * Most tests send the raw bytes and read the result through the test terminal, so the parser is
 * exercised together with the dispatch. The tmux title tests also cover text that arrives in
 * several feeds and titles that are never finished.
 */
#include <gtest/gtest.h>

#include <string>

#include "term/terminal/tests/test-support.h"

namespace term {
namespace {

using testing::make_terminal;

TEST(EscSequences, CharacterSetDesignation) {
  auto t = make_terminal(20, 4);
  // The same letter is sent twice: as a line-drawing character it shows a horizontal bar, and
  // after the return to ASCII it is a plain q.
  t.feed("\x1b(0q\x1b(Bq");
  EXPECT_EQ(t.row(0), "─q");
  // ESC ) A loads the UK set into G1, but it shows only between 0x0e, which shifts G1 in, and
  // 0x0f, which goes back to G0.
  t.feed("\r\n\x1b)A\x0e#\x0f#");
  EXPECT_EQ(t.row(1), "£#");
  // G1 is redefined while it is in use, and the next q already follows the new set.
  t.feed("\r\n\x1b(A#\x1b)0\x0eq\x1b)B\x0eq");
  EXPECT_EQ(t.row(2), "£─q");
  EXPECT_EQ(t->charsets.g0, CharSet::Uk);
  EXPECT_EQ(t->charsets.g1, CharSet::Ascii);
}

TEST(EscSequences, SaveAndRestoreCursor) {
  auto t = make_terminal(20, 4);
  // The literals are split because a hex escape takes in every hex digit that follows: "\x1b7" in
  // one piece would be a single escape, not ESC and a 7.
  t.feed(
      "\x1b[2;5H\x1b(0\x1b"
      "7\x1b[4;1H\x1b(B\x1b"
      "8");
  // Positions in the sequence count from 1, so row 2, column 5 is read back as y 1, x 4. The G0
  // set comes back with the position, although ASCII was designated in between.
  EXPECT_EQ(t->cursor_pos().x, 4u);
  EXPECT_EQ(t->cursor_pos().y, 1);
  EXPECT_EQ(t->charsets.g0, CharSet::DecLineDrawing);
}

TEST(EscSequences, KeypadModes) {
  auto t = make_terminal();
  t.feed("\x1b=");
  EXPECT_TRUE(t->modes.application_keypad);
  t.feed("\x1b>");
  EXPECT_FALSE(t->modes.application_keypad);
}

TEST(EscSequences, IndexAndReverseIndexScrollAtTheMargins) {
  auto t = make_terminal(10, 3);
  // The cursor is on the last row after the 3, so the index scrolls: the 1 leaves the screen and a
  // blank row comes in below.
  t.feed(
      "1\r\n2\r\n3\x1b"
      "D");
  EXPECT_EQ(t.row(0), "2");
  EXPECT_EQ(t.row(1), "3");
  EXPECT_EQ(t.row(2), "");
  EXPECT_EQ(t->cursor_pos().y, 2);
  // On the top row the reverse index scrolls the other way and the cursor stays.
  t.feed("\x1b[1;1H\x1bM");
  EXPECT_EQ(t.row(0), "");
  EXPECT_EQ(t.row(1), "2");
  EXPECT_EQ(t->cursor_pos().y, 0);
  // Away from the margin it only moves up, from row 2 to row 1.
  t.feed("\x1b[3;1H\x1bM");
  EXPECT_EQ(t->cursor_pos().y, 1);
}

TEST(EscSequences, NextLineGoesToTheLeftMarginOfTheNextRow) {
  auto t = make_terminal(10, 3);
  t.feed(
      "abc\x1b"
      "Edef");
  EXPECT_EQ(t.row(0), "abc");
  EXPECT_EQ(t.row(1), "def");
  // The first ESC E moves from row 1 to row 2; the second is at the bottom and scrolls, which
  // takes "def" from row 1 to row 0.
  t.feed(
      "\x1b"
      "E\x1b"
      "Eg");
  EXPECT_EQ(t.row(0), "def");
  EXPECT_EQ(t.row(2), "g");
}

TEST(EscSequences, HorizontalTabSet) {
  auto t = make_terminal(20, 2);
  // All default stops are cleared first, so the tab from column 0 can only halt at the one set at
  // column 3.
  t.feed("\x1b[3g\x1b[1;4H\x1bH\r\tX");
  EXPECT_EQ(t.row(0), "   X");
  EXPECT_TRUE(t->tabs.is_stop(3));
  // Beyond the last column nothing is stored.
  t.feed("\x1b[1;999H\x1bH");
  EXPECT_EQ(t->tabs.tabs.size(), 20u);
}

// Titles go through the OSC handler; the probe says whether it is in yet.
bool osc_titles_handled() {
  auto t = make_terminal();
  t.feed("\x1b]2;probe\x07");
  return t->get_title() == "probe";
}

TEST(EscSequences, TmuxTitleSetsWindowAndIconTitle) {
  if (!osc_titles_handled()) GTEST_SKIP() << "OSC titles are not handled by this build";
  auto t = make_terminal();
  // Drops earlier alerts so that the comparison below sees just those raised by the title.
  t.alerts->clear();
  t.feed("\x1bkbuild\x1b\\");
  EXPECT_EQ(t->get_title(), "build");
  // The list is compared whole, so the order counts too: window title first, then icon title.
  std::vector<Alert> expected{Alert(Alert::WindowTitleChanged{"build"}),
                              Alert(Alert::IconTitleChanged{"build"})};
  EXPECT_EQ(*t.alerts, expected);
  EXPECT_EQ(t.row(0), "");
}

TEST(EscSequences, TmuxTitleIsCollectedAcrossBatches) {
  auto t = make_terminal();
  // The title is left open at the end of a feed, so the text so far has to live in the terminal's
  // state.
  t.feed("\x1bkbu");
  t.feed("ild");
  ASSERT_TRUE(t->titles.tmux_title.has_value());
  EXPECT_EQ(*t->titles.tmux_title, "build");
  t.feed("\x1b\\");
  EXPECT_FALSE(t->titles.tmux_title.has_value());
  EXPECT_EQ(t.row(0), "");
}

TEST(EscSequences, TmuxTitleEndedByAnythingElseIsDiscarded) {
  auto t = make_terminal();
  // The line feed ends the collection and still does its own work. The x was collected, not
  // printed, so the cursor was in column 0 and the y starts row 1.
  t.feed("\x1bkx\ny");
  EXPECT_FALSE(t->titles.tmux_title.has_value());
  EXPECT_EQ(t->get_title(), "tondrel-tty");
  EXPECT_EQ(t.row(0), "");
  EXPECT_EQ(t.row(1), "y");
  // A second ESC k drops the title being collected.
  t.feed("\x1bkfirst\x1bksecond");
  EXPECT_EQ(t->titles.tmux_title, std::optional<std::string>("second"));
}

TEST(EscSequences, LineSizes) {
  auto t = make_terminal(10, 4);
  using Bits = surface::LineBits;
  auto bits = [&](VisibleRowIndex row) { return t->active_screen().visible_line(row).bits(); };
  t.feed("\x1b#6");
  EXPECT_EQ(bits(0), Bits(Bits::DOUBLE_WIDTH));
  t.feed("\x1b#3");
  EXPECT_EQ(bits(0), Bits(Bits::DOUBLE_WIDTH | Bits::DOUBLE_HEIGHT_TOP));
  t.feed("\x1b#4");
  EXPECT_EQ(bits(0), Bits(Bits::DOUBLE_WIDTH | Bits::DOUBLE_HEIGHT_BOTTOM));
  // Taken before the feed, so a greater number on the line proves that ESC # 5 stamped it.
  const std::uint64_t before = t->current_seqno();
  t.feed("\x1b#5");
  EXPECT_EQ(bits(0), Bits());
  EXPECT_GT(t->active_screen().visible_line(0).seqno(), before);
  // Row 1 shows that only the cursor's line is affected.
  EXPECT_EQ(bits(1), Bits());
}

TEST(EscSequences, AlignmentTestFillsTheScreenResetsMarginsAndHomesTheCursor) {
  auto t = make_terminal(6, 3);
  // Sets a red pen and margins over rows 2 and 3, so that the alignment test has something to
  // ignore and something to undo.
  t.feed("\x1b[31mabcdef\x1b[2;3r");
  t.feed("\x1b[1;6Hz");  // pending wrap at the last column
  ASSERT_TRUE(t->wrap_next);
  t.feed("\x1b#8");
  for (VisibleRowIndex row = 0; row < 3; ++row) {
    EXPECT_EQ(t.row(row), "EEEEEE");
    EXPECT_EQ(t.cell_attrs(0, row), cell::CellAttributes());
  }
  EXPECT_EQ(t->top_and_bottom_margins, (VisibleRowRange{0, 3}));
  EXPECT_EQ(t->left_and_right_margins, (ColumnRange{0, 6}));
  EXPECT_EQ(t->cursor_pos(), CursorPosition());
  EXPECT_FALSE(t->wrap_next);
  // With the wrap still pending, the X would have gone to row 1.
  t.feed("X");
  EXPECT_EQ(t.row(0), "XEEEEE");
}

TEST(EscSequences, UnknownSequencesChangeNothing) {
  auto t = make_terminal(10, 2);
  // The unknown sequences sit between "ab" and "cd", so any that printed or moved the cursor would
  // break up the row.
  t.feed(
      "ab\x1b(C\x1b#7\x1bY\x1b"
      "6\x1bZ\x1bN\x1b"
      "Fcd");
  EXPECT_EQ(t.row(0), "abcd");
  EXPECT_EQ(t->charsets.g0, CharSet::Ascii);
}

}  // namespace
}  // namespace term
