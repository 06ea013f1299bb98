/*
 * Feeds control bytes and escape sequences to small terminals and checks the rows, cursor, alerts
 * and answers they leave. A test builds its own terminal, often sets modes, margins or the cursor
 * directly in the state through `->`, feeds bytes through the wrapper and reads the result back.
 * Rows and columns count from zero, and margins are half-open ranges. A field set by hand changes
 * only that field, so a test that needs a pending wrap fills a line first.
 */
#include <gtest/gtest.h>

#include <string>

#include "term/terminal/tests/test-support.h"

namespace term {
namespace {

using testing::make_terminal;

TEST(ControlCodes, CarriageReturnAndLineFeed) {
  auto t = make_terminal(10, 3);
  t.feed("ab\r\ncd\rX");
  EXPECT_EQ(t.row(0), "ab");
  EXPECT_EQ(t.row(1), "Xd");
  EXPECT_EQ(t->cursor_pos().x, 1u);
  EXPECT_EQ(t->cursor_pos().y, 1);
}

// Column by column: "ab" leaves the cursor on 2, so "cd" takes 2 and 3 of row 1, "e" lands on 4 of
// row 2 and "f" on 5 of row 3. The literal is split after \x0b and \x0c because a hex escape would
// otherwise take the following letter as another digit.
TEST(ControlCodes, LineFeedKeepsTheColumnAndVerticalTabAndFormFeedAct) {
  auto t = make_terminal(10, 5);
  t.feed("ab\ncd\x0b" "e\x0c" "f");
  EXPECT_EQ(t.row(0), "ab");
  EXPECT_EQ(t.row(1), "  cd");
  EXPECT_EQ(t.row(2), "    e");
  EXPECT_EQ(t.row(3), "     f");
}

TEST(ControlCodes, LineFeedWithNewlineModeActsAsCarriageReturnLineFeed) {
  auto t = make_terminal(10, 3);
  t->modes.newline_mode = true;
  t.feed("ab\ncd");
  EXPECT_EQ(t.row(1), "cd");
  EXPECT_EQ(t->cursor_pos().x, 2u);
}

TEST(ControlCodes, LineFeedAtTheBottomScrolls) {
  auto t = make_terminal(10, 3);
  t.feed("1\r\n2\r\n3\r\n4");
  EXPECT_EQ(t.row(0), "2");
  EXPECT_EQ(t.row(2), "4");
  // Three rows on screen and one, holding "1", in scrollback.
  EXPECT_EQ(t->active_screen().line_count(), 4u);
}

TEST(ControlCodes, LineFeedScrollsOnlyTheRegion) {
  auto t = make_terminal(10, 5);
  t.feed("a\r\nb\r\nc\r\nd\r\ne");
  // Rows 1 and 2 form the region, as the end is exclusive; the cursor on row 2 is thus at its
  // bottom and the line feed scrolls.
  t->top_and_bottom_margins = {1, 3};
  t->cursor.y = 2;
  t.feed("\nX");
  EXPECT_EQ(t.row(0), "a");
  EXPECT_EQ(t.row(1), "c");
  // "b" was scrolled out of the region. X is on column 1 because "e" had left the cursor there and
  // a line feed keeps the column.
  EXPECT_EQ(t.row(2), " X");
  EXPECT_EQ(t.row(3), "d");
  EXPECT_EQ(t->active_screen().line_count(), 5u);  // nothing went to scrollback
}

TEST(ControlCodes, LineFeedOutsideTheMarginsMovesWithoutScrolling) {
  auto t = make_terminal(10, 5);
  // Column 8 is right of the margins, so even on the last row the line feed may not scroll.
  t->left_and_right_margins = {2, 6};
  t->cursor.x = 8;
  t->cursor.y = 4;
  t.feed("\n");
  EXPECT_EQ(t->cursor_pos().y, 4);
  EXPECT_EQ(t->active_screen().line_count(), 5u);
  t->cursor.y = 1;
  t.feed("\n");
  EXPECT_EQ(t->cursor_pos().y, 2);
}

// The cursor row stays a screen row in origin mode: 5 becomes 6, with no offset by the region's
// top.
TEST(ControlCodes, LineFeedInOriginModeMovesWithinTheRegion) {
  auto t = make_terminal(10, 12);
  t->modes.dec_origin_mode = true;
  t->top_and_bottom_margins = {5, 10};
  t->cursor.y = 5;
  t.feed("\n");
  EXPECT_EQ(t->cursor_pos().y, 6);
}

TEST(ControlCodes, BackspaceStopsAtTheLeftMargin) {
  auto t = make_terminal(10, 3);
  // From column 3 two backspaces reach 1, where X replaces "b"; the next four start at 2 and stop
  // at 0, where Y replaces "a".
  t.feed("abc\b\bX\b\b\b\bY");
  EXPECT_EQ(t.row(0), "YXc");
  EXPECT_EQ(t->cursor_pos().x, 1u);
}

TEST(ControlCodes, BackspaceWithReverseWraparound) {
  auto t = make_terminal(10, 3);
  t->modes.reverse_wraparound_mode = true;
  t->cursor.y = 1;
  t.feed("\b");
  EXPECT_EQ(t->cursor_pos().x, 9u);
  EXPECT_EQ(t->cursor_pos().y, 0);
  t->cursor.x = 0;
  t.feed("\b");  // top-left corner of the region: to the bottom-right
  EXPECT_EQ(t->cursor_pos().x, 9u);
  EXPECT_EQ(t->cursor_pos().y, 2);

  t.feed("\r0123456789");  // pending wrap on the last column
  ASSERT_TRUE(t->wrap_next);
  // A pending wrap absorbs the backspace: the flag goes and the column stays, as the cursor
  // already stands on the last character.
  t.feed("\b");
  EXPECT_FALSE(t->wrap_next);
  EXPECT_EQ(t->cursor_pos().x, 9u);
}

TEST(ControlCodes, BackspaceWithReverseWraparoundNeedsAutoWrap) {
  auto t = make_terminal(10, 3);
  t->modes.reverse_wraparound_mode = true;
  t->modes.dec_auto_wrap = false;
  t->cursor.y = 1;
  t.feed("\b");
  EXPECT_EQ(t->cursor_pos().x, 0u);
  EXPECT_EQ(t->cursor_pos().y, 1);
}

TEST(ControlCodes, HugeCursorBackwardCountEndsWhereTheWalkWould) {
  // CUB n is n backspaces; with reverse wraparound the walk cycles through
  // the screen, so n and n modulo the cycle length end at the same place.
  const std::uint64_t huge = 4000000000;
  // 4000000000 modulo 30 is 10, so ten single backspaces take column 4 of row 1 to column 4 of row
  // 0. Walking the full count one step at a time would take far too long.
  const std::uint64_t cycle = 10 * 3;
  auto a = make_terminal(10, 3);
  auto b = make_terminal(10, 3);
  for (auto* t : {&a, &b}) {
    (*t)->modes.reverse_wraparound_mode = true;
    (*t)->cursor.x = 4;
    (*t)->cursor.y = 1;
  }
  a.feed("\x1b[" + std::to_string(huge) + "D");
  for (std::uint64_t i = 0; i < huge % cycle; ++i) b.feed("\b");
  EXPECT_EQ(a->cursor_pos().x, b->cursor_pos().x);
  EXPECT_EQ(a->cursor_pos().y, b->cursor_pos().y);

  auto plain = make_terminal(10, 3);
  plain->cursor.x = 4;
  plain.feed("\x1b[4000000000D");
  EXPECT_EQ(plain->cursor_pos().x, 0u);
}

TEST(ControlCodes, HorizontalTab) {
  auto t = make_terminal(20, 3);
  // Stops are 8 columns apart, so the tabs go to 8, 16 and then, with no stop before the edge, to
  // 19.
  t.feed("a\tb\tc\td");
  EXPECT_EQ(t.cell_text(8, 0), "b");
  EXPECT_EQ(t.cell_text(16, 0), "c");
  EXPECT_EQ(t.cell_text(19, 0), "d");  // no stop left: the last column
  t->tabs.clear_all();
  t.feed("\r\n\tX");
  EXPECT_EQ(t.cell_text(19, 1), "X");
}

TEST(ControlCodes, HorizontalTabKeepsAPendingWrapAndStampsTheCursor) {
  auto t = make_terminal(8, 3);
  t.feed("01234567");
  ASSERT_TRUE(t->wrap_next);
  t.feed("\t");
  EXPECT_TRUE(t->wrap_next);
  // The cursor did not move, yet it carries the newest sequence number, so it counts as changed.
  EXPECT_EQ(t->cursor_pos().seqno, t->current_seqno());
}

TEST(ControlCodes, BellRaisesAnAlertOrOnlyLogs) {
  auto t = make_terminal();
  t.feed("\x07");
  ASSERT_EQ(t.alerts->size(), 1u);
  EXPECT_EQ(t.alerts->front(), Alert(Alert::Bell{}));

  // Without alerts the bell has nobody to tell; the batch must still run through.
  auto quiet = make_terminal(80, 24, /*with_alerts=*/false);
  quiet.feed("\x07");
  EXPECT_EQ(quiet->current_seqno(), 2u);
}

TEST(ControlCodes, EnquiryAnswersTheConfiguredText) {
  auto t = make_terminal();
  t.feed("\x05");  // empty answerback: nothing
  // Set after the terminal was built, so the text has to be looked up when the enquiry arrives. An
  // answer to the first enquiry would show up ahead of "hello".
  t.config->answerback = "hello";
  t.feed("\x05");
  EXPECT_EQ(t.answers->wait_for(5), "hello");
  EXPECT_TRUE(t.answers->wait_for_flushes(1));
}

TEST(ControlCodes, CarriageReturnGoesToTheLeftMarginAndResetsSemanticType) {
  auto t = make_terminal(20, 3);
  t->left_and_right_margins = {4, 12};
  t->cursor.x = 9;
  t.feed("\r");
  EXPECT_EQ(t->cursor_pos().x, 4u);
  // Left of the left margin, carriage return goes to column 0 instead of the margin.
  t->cursor.x = 2;
  t.feed("\r");
  EXPECT_EQ(t->cursor_pos().x, 0u);

  t->pen.set_semantic_type(cell::SemanticType::Input);
  t->clear_semantic_attribute_on_newline = true;
  t.feed("\r");
  EXPECT_EQ(t->pen.semantic_type(), cell::SemanticType::Output);
}

TEST(ControlCodes, IndexNextLineReverseIndexAndTabSet) {
  auto t = make_terminal(10, 4);
  t.feed("a\r\nb\r\nc\r\nd");
  t->cursor.x = 3;
  // C1 controls are sent as UTF-8, \xc2\x84 for U+0084; the bare byte 0x84 would be ill-formed
  // text.
  t.feed("\xc2\x84");  // IND on the last row scrolls
  EXPECT_EQ(t.row(0), "b");
  EXPECT_EQ(t->cursor_pos().y, 3);
  EXPECT_EQ(t->cursor_pos().x, 3u);

  t->cursor.y = 0;
  t.feed("\xc2\x8d");  // RI on the top row scrolls down
  EXPECT_EQ(t.row(0), "");
  EXPECT_EQ(t.row(1), "b");
  t.feed("\xc2\x8d");
  EXPECT_EQ(t->cursor_pos().y, 0);
  // The second reverse index scrolled again, pushing "b" from row 1 to row 2.
  EXPECT_EQ(t.row(1), "");

  t->cursor.x = 5;
  t.feed("\xc2\x85");  // NEL
  EXPECT_EQ(t->cursor_pos().x, 0u);
  EXPECT_EQ(t->cursor_pos().y, 1);

  t->cursor.x = 3;
  t.feed("\xc2\x88");  // HTS
  EXPECT_TRUE(t->tabs.is_stop(3));
  // Column 99 is clamped to 10, one past the last, a place where the cursor may stand but no tab
  // stop exists.
  t->set_cursor_pos(CursorMove::absolute(99), CursorMove::relative(0));
  t.feed("\xc2\x88");  // one past the last column: nothing to store
  EXPECT_EQ(t->tabs.tabs.size(), 10u);
}

TEST(ControlCodes, UnknownControlsChangeNothing) {
  auto t = make_terminal();
  t.feed("ab\x01\x02\x1a" "c");
  EXPECT_EQ(t.row(0), "abc");
}

TEST(ControlCodes, UnhandledSequencesAreIgnored) {
  auto t = make_terminal();
  // Takes the sequences through the logging of unknown ones too, which must not disturb the text
  // around them.
  t.config->log_unknown = true;
  t.feed("a\x1b[?9999h\x1b]9999;x\x07" "b\x1bP9zq\x1b\\c");
  EXPECT_EQ(t.row(0), "abc");
}

}  // namespace
}  // namespace term
