// Scrolling: scrollback growth and trimming, regions, margins, and the
// single-row edits.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "term/screen/screen.h"
#include "term/screen/tests/screen-test-support.h"

namespace term {
namespace {

using testing::kLtr;
using testing::make_screen;
using testing::put_text;
using testing::text_of;
using testing::visible_text;

// Scrolls small screens and edits single rows, then checks line counts, stable offsets, texts and
// seqnos. line_count covers scrollback plus visible rows, while the stable offset counts lines
// dropped from the front of the list, so a physical index plus the offset names the same line
// after trimming. Several tests fill rows at seqno 2 and act with a higher one: a row still at 2
// was left unmarked. Regions and margins are half-open, so {1, 4} means rows 1, 2 and 3.
cell::CellAttributes red_background() {
  cell::CellAttributes attrs;
  attrs.set_background(cell::ColorAttribute::palette(1));
  return attrs;
}

std::vector<std::string> visible_texts(const Screen& screen) {
  std::vector<std::string> out;
  for (std::size_t row = 0; row < screen.physical_rows(); ++row) {
    out.push_back(visible_text(screen, static_cast<VisibleRowIndex>(row)));
  }
  return out;
}

// Row 0 gets 'a', row 1 'b' and so on. Only column 0 is written; anything further right on the row
// stays.
void fill_rows(Screen& screen, std::uint64_t seqno) {
  for (std::size_t row = 0; row < screen.physical_rows(); ++row) {
    put_text(screen, static_cast<VisibleRowIndex>(row), 0, std::string(1, char('a' + row)), seqno);
  }
}

TEST(ScreenScrollUp, ScrollbackGrowsToItsLimitThenDropsTheOldest) {
  Screen screen = make_screen(24, 80, 100);
  for (int i = 0; i < 1000; ++i) screen.scroll_up({0, 24}, 1, 2, {}, false, kLtr);
  EXPECT_EQ(screen.line_count(), 24u + 100u);
  // The first 100 scrolls fill the scrollback and the other 900 each drop one line.
  EXPECT_EQ(screen.stable_row_index_offset(), 900u);
  EXPECT_EQ(screen.phys_to_stable_row_index(0), 900);
}

// `seq 1 100000` at a 24-row screen with the default scrollback.
TEST(ScreenScrollUp, SeqOneToOneHundredThousand) {
  Screen screen(testing::size_of(24, 80), ScreenOptions{}, true, 1, false, kLtr);
  ASSERT_EQ(screen.scrollback_limit(), 3500u);
  testing::Printer printer{screen};
  for (int i = 1; i <= 100000; ++i) printer.print_line(std::to_string(i));

  // 100000 line feeds, of which the first 23 only move the cursor down.
  const std::size_t scrolls = 100000 - 23;
  EXPECT_EQ(screen.line_count(), 24u + 3500u);
  // Of the 99977 scrolls the first 3500 only add lines; each later one drops the oldest, 96477 in
  // all.
  EXPECT_EQ(screen.stable_row_index_offset(), scrolls - 3500);
  EXPECT_EQ(screen.phys_to_stable_row_index(0), 96477);
  // The line with stable index s holds s + 1.
  EXPECT_EQ(text_of(screen.line(0)), "96478");
  // The last line feed leaves row 23 blank, so 100000 sits on row 22 and row 0 holds 100000 - 22.
  EXPECT_EQ(visible_text(screen, 0), "99978");
  EXPECT_EQ(visible_text(screen, 22), "100000");
  EXPECT_EQ(visible_text(screen, 23), "");
  for (std::size_t i = 0; i < screen.first_visible_phys_row(); ++i) {
    ASSERT_TRUE(screen.line(i).is_compressed()) << i;
  }
}

TEST(ScreenScrollUp, AlternateScreenNeverGrows) {
  Screen alt = make_screen(5, 10, 100, /*allow_scrollback=*/false);
  fill_rows(alt, 2);
  for (int i = 0; i < 3; ++i) alt.scroll_up({0, 5}, 1, 3, {}, false, kLtr);
  EXPECT_EQ(alt.line_count(), 5u);
  // The three lost lines do not advance the offset here, whereas a screen that allows scrollback
  // but has a limit of 0 does advance it.
  EXPECT_EQ(alt.stable_row_index_offset(), 0u);
  EXPECT_EQ(visible_texts(alt), (std::vector<std::string>{"d", "e", "", "", ""}));
  alt.scroll_up({0, 5}, 50, 3, {}, false, kLtr);  // more than the region holds
  EXPECT_EQ(alt.line_count(), 5u);
  EXPECT_EQ(visible_texts(alt), (std::vector<std::string>(5, "")));
}

TEST(ScreenScrollUp, RegionBelowTheTopLosesItsTopLines) {
  Screen screen = make_screen(5, 10, 100);
  fill_rows(screen, 2);
  // The region does not start at row 0, so "b" is discarded rather than kept as scrollback, and
  // the blank goes in above "e".
  screen.scroll_up({1, 4}, 1, 3, {}, false, kLtr);
  EXPECT_EQ(screen.line_count(), 5u);
  EXPECT_EQ(screen.stable_row_index_offset(), 0u);
  EXPECT_EQ(visible_texts(screen), (std::vector<std::string>{"a", "c", "d", "", "e"}));
  // The region's lines are marked, the rows outside are not.
  EXPECT_EQ(screen.visible_line(0).seqno(), 2u);
  EXPECT_EQ(screen.visible_line(1).seqno(), 3u);
  EXPECT_EQ(screen.visible_line(4).seqno(), 2u);
}

TEST(ScreenScrollUp, RegionFromTheTopNotToTheBottomFeedsTheScrollback) {
  Screen screen = make_screen(5, 10, 100);
  fill_rows(screen, 2);
  screen.scroll_up({0, 3}, 2, 3, {}, false, kLtr);
  // A region that starts at row 0 is enough for lines to be kept: "a" and "b" stay in the list,
  // giving 5 + 2.
  EXPECT_EQ(screen.line_count(), 7u);
  EXPECT_EQ(text_of(screen.line(0)), "a");
  EXPECT_EQ(text_of(screen.line(1)), "b");
  EXPECT_EQ(visible_texts(screen), (std::vector<std::string>{"c", "", "", "d", "e"}));
  // Rows below the region moved in the line list: they are repainted.
  EXPECT_EQ(screen.visible_line(3).seqno(), 3u);
  EXPECT_EQ(screen.visible_line(4).seqno(), 3u);

  // Once the scrollback is full the oldest line makes room.
  screen.set_options(testing::scrollback_options(2));
  screen.scroll_up({0, 3}, 1, 4, {}, false, kLtr);
  EXPECT_EQ(screen.line_count(), 7u);
  EXPECT_EQ(screen.stable_row_index_offset(), 1u);
  EXPECT_EQ(text_of(screen.line(0)), "b");
  EXPECT_EQ(text_of(screen.line(1)), "c");
  EXPECT_EQ(visible_texts(screen), (std::vector<std::string>{"", "", "", "d", "e"}));
}

TEST(ScreenScrollUp, ReducingTheScrollbackDropsTheSurplusInOneScroll) {
  Screen screen(testing::size_of(5, 10), testing::scrollback_options(50), true, 1, false, kLtr);
  for (int i = 0; i < 60; ++i) screen.scroll_up({0, 5}, 1, 2, {}, false, kLtr);
  ASSERT_EQ(screen.line_count(), 55u);
  ASSERT_EQ(screen.stable_row_index_offset(), 10u);
  screen.set_options(testing::scrollback_options(10));
  screen.scroll_up({0, 5}, 1, 3, {}, false, kLtr);
  EXPECT_EQ(screen.line_count(), 15u);
  // 50 kept lines plus the one scrolled off make 51; a limit of 10 leaves 41 to drop, on top of
  // the earlier 10.
  EXPECT_EQ(screen.stable_row_index_offset(), 10u + 41u);
  // Trimming moves no visible line; only the new bottom line is changed.
  EXPECT_EQ(screen.visible_line(3).seqno(), 2u);
  EXPECT_EQ(screen.visible_line(4).seqno(), 3u);
}

TEST(ScreenScrollUp, BlankLinesTakeTheAttributes) {
  Screen screen = make_screen(3, 4, 0);
  fill_rows(screen, 2);
  screen.scroll_up({0, 3}, 1, 3, red_background(), false, kLtr);  // the top line is reused
  const surface::Line& fresh = screen.visible_line(2);
  ASSERT_EQ(fresh.len(), 4u);
  EXPECT_EQ(fresh.seqno(), 3u);
  for (std::size_t x = 0; x < 4; ++x) {
    EXPECT_EQ(fresh.get_cell(x)->str(), " ");
    EXPECT_EQ(fresh.get_cell(x)->attrs(), red_background());
  }
  EXPECT_EQ(screen.line_count(), 3u);
  EXPECT_EQ(screen.stable_row_index_offset(), 1u);

  Screen growing = make_screen(3, 4, 10);
  growing.scroll_up({0, 3}, 1, 3, red_background(), false, kLtr);  // a new line
  EXPECT_EQ(growing.visible_line(2).len(), 4u);
}

TEST(ScreenScrollDown, InsertsBlankLinesAtTheRegionTop) {
  Screen screen = make_screen(5, 10, 100);
  fill_rows(screen, 2);
  screen.scroll_up({0, 5}, 1, 2, {}, false, kLtr);  // one line of scrollback: "a"
  // The scroll left b, c, d, e and a blank on screen; writing column 0 again gives a to e, with
  // the old "a" still in scrollback.
  fill_rows(screen, 2);
  // Rows 1 to 3 hold b, c and d; moving down by 2 leaves room only for "b" on row 3, and the other
  // two are lost.
  screen.scroll_down({1, 4}, 2, 3, {}, false, kLtr);
  EXPECT_EQ(visible_texts(screen), (std::vector<std::string>{"a", "", "", "b", "e"}));
  EXPECT_EQ(screen.line_count(), 6u);
  EXPECT_EQ(screen.stable_row_index_offset(), 0u);
  EXPECT_EQ(screen.visible_line(3).seqno(), 3u);
  EXPECT_EQ(screen.visible_line(4).seqno(), 2u);
  screen.scroll_down({0, 5}, 9, 4, {}, false, kLtr);
  EXPECT_EQ(visible_texts(screen), (std::vector<std::string>(5, "")));
  EXPECT_EQ(screen.line_count(), 6u);
}

// Each TEST_F gets a fresh fixture, so changes to `screen` do not carry over. Row 2 is shorter
// than the right margin of 5 used below, which exercises both reading from and copying into a
// short row.
class MarginScroll : public ::testing::Test {
 protected:
  Screen screen = make_screen(4, 80, 100);
  void SetUp() override {
    put_text(screen, 0, 0, "0123456789", 2);
    put_text(screen, 1, 0, "abcdefghij", 2);
    put_text(screen, 2, 0, "ABC", 2);
    put_text(screen, 3, 0, "klmnopqrst", 2);
  }
};

TEST_F(MarginScroll, UpMovesOnlyTheColumnsBetweenTheMargins) {
  // Columns 2 to 4 move. Part of a row does not become a scrollback line, so the count stays 4
  // although the region starts at row 0.
  screen.scroll_up_within_margins({0, 4}, {2, 5}, 1, 3, {}, false, kLtr);
  EXPECT_EQ(screen.line_count(), 4u);
  EXPECT_EQ(visible_text(screen, 0), "01cde56789");
  // The short row takes what its source has between the margins.
  EXPECT_EQ(visible_text(screen, 1), "abC  fghij");
  // Lengthened by the copied cells, nothing more.
  EXPECT_EQ(visible_text(screen, 2), "ABmno");
  EXPECT_EQ(visible_text(screen, 3), "kl   pqrst");
  for (VisibleRowIndex row = 0; row < 4; ++row) EXPECT_EQ(screen.visible_line(row).seqno(), 3u);
}

TEST_F(MarginScroll, DownMirrorsUp) {
  // Each source must be read before it is overwritten. Working from the top down would carry "234"
  // from row 0 through to row 3, where the "C" of row 2 is expected.
  screen.scroll_down_within_margins({0, 4}, {2, 5}, 1, 3, {}, false, kLtr);
  EXPECT_EQ(visible_text(screen, 0), "01   56789");
  EXPECT_EQ(visible_text(screen, 1), "ab234fghij");
  EXPECT_EQ(visible_text(screen, 2), "ABcde");
  EXPECT_EQ(visible_text(screen, 3), "klC  pqrst");
}

TEST_F(MarginScroll, ShortLinesAndEmptyMargins) {
  // Rows shorter than the left margin keep their length.
  Screen narrow = make_screen(3, 80, 10);
  put_text(narrow, 0, 0, "x", 2);
  narrow.scroll_up_within_margins({0, 3}, {5, 9}, 1, 3, {}, false, kLtr);
  // Working at column 5 must not pad the row up to the margin; row 2 likewise stays at length 0,
  // yet is still marked.
  EXPECT_EQ(narrow.visible_line(0).len(), 1u);
  EXPECT_EQ(narrow.visible_line(2).len(), 0u);
  EXPECT_EQ(narrow.visible_line(2).seqno(), 3u);

  screen.scroll_down_within_margins({0, 4}, {3, 3}, 2, 4, {}, false, kLtr);
  EXPECT_EQ(visible_text(screen, 0), "0123456789");
  EXPECT_EQ(visible_text(screen, 3), "klmnopqrst");
  // Row 1 is one of the two rows to blank and is marked even with no columns to clear; row 2 would
  // receive cells from row 0, gets none and keeps its seqno.
  EXPECT_EQ(screen.visible_line(1).seqno(), 4u);
  EXPECT_EQ(screen.visible_line(2).seqno(), 2u);
}

TEST_F(MarginScroll, FullWidthMarginsScrollWholeLines) {
  screen.scroll_up_within_margins({0, 4}, {0, 80}, 1, 3, {}, false, kLtr);
  // Margins {0, 80} span the screen, so this acts as a whole-line scroll and row 0 enters the
  // scrollback.
  EXPECT_EQ(screen.line_count(), 5u);
  EXPECT_EQ(text_of(screen.line(0)), "0123456789");
  screen.scroll_down_within_margins({0, 4}, {0, 80}, 1, 3, {}, false, kLtr);
  EXPECT_EQ(visible_text(screen, 0), "");
  EXPECT_EQ(visible_text(screen, 1), "abcdefghij");
}

TEST(ScreenEdits, ClearLineSetsBidiFlagsOnlyFromColumnZero) {
  Screen screen = make_screen(2, 10, 10);
  put_text(screen, 0, 0, "abcdef", 2);
  screen.clear_line(0, {2, 4}, {}, 3, true, bidi::ParagraphDirectionHint::RightToLeft);
  EXPECT_EQ(visible_text(screen, 0), "ab  ef");
  // The call asked for bidi and right-to-left, but it began at column 2, so no flag is set.
  EXPECT_EQ(screen.visible_line(0).bits().value, 0u);
  screen.clear_line(0, {0, 10}, red_background(), 4, true,
                    bidi::ParagraphDirectionHint::RightToLeft);
  EXPECT_EQ(screen.visible_line(0).bits().value,
            surface::LineBits::BIDI_ENABLED | surface::LineBits::RTL);
  EXPECT_EQ(visible_text(screen, 0), std::string(10, ' '));
  EXPECT_EQ(screen.visible_line(0).get_cell(9)->attrs(), red_background());
  EXPECT_EQ(screen.visible_line(0).seqno(), 4u);
}

TEST(ScreenEdits, InsertCellNeverGrowsPastTheWidth) {
  Screen screen = make_screen(1, 5, 10);
  put_text(screen, 0, 0, "abcde", 2);
  // "a" stays, a blank enters at column 1 and "e" is pushed out at the right margin.
  screen.insert_cell(1, 0, 5, 3);
  EXPECT_EQ(visible_text(screen, 0), "a bcd");
  EXPECT_EQ(screen.visible_line(0).seqno(), 3u);
  // One past the last column, and a right margin of 0, do not fail.
  screen.insert_cell(5, 0, 5, 4);
  EXPECT_EQ(screen.visible_line(0).len(), 5u);
  screen.insert_cell(0, 0, 0, 5);
  EXPECT_EQ(screen.visible_line(0).len(), 5u);
}

TEST(ScreenEdits, SetCellStoresACopy) {
  Screen screen = make_screen(2, 5, 10);
  const cell::Cell e(U'E', cell::CellAttributes{});
  // The column comes first, then the row, the reverse of put_text; columns 0 to 2 read as spaces
  // afterwards.
  screen.set_cell(3, 1, e, 3);
  EXPECT_EQ(visible_text(screen, 1), "   E");
  EXPECT_EQ(screen.visible_line(1).seqno(), 3u);
}

}  // namespace
}  // namespace term
