/*
 * Covers the scroll region, the left and right margins, scrolling inside the region and tab stops.
 * The margin tests read the stored ranges directly, along with the cursor, because setting margins
 * also homes it. The scroll and tab tests are tables that look only at the result, either the row
 * texts or the cursor column.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "term/terminal/tests/test-support.h"

namespace term {
namespace {

// Ranges are stored zero-based with an exclusive end, so rows 3 to 10 become {2, 10}. The cursor
// is moved away first, otherwise homing would not show.
TEST(Margins, DecstbmSetsRegionAndHomes) {
  auto t = testing::make_terminal(80, 24);
  t.feed("\x1b[5;9H\x1b[3;10r");
  EXPECT_EQ(t->top_and_bottom_margins, (VisibleRowRange{2, 10}));
  EXPECT_EQ(t->cursor_pos().x, 0u);
  EXPECT_EQ(t->cursor_pos().y, 0);
}

// A region needs at least two rows. "5;5" is ignored as a whole: the earlier margins stay and the
// cursor is not homed.
TEST(Margins, DecstbmWithBottomNotBelowTopChangesNothing) {
  auto t = testing::make_terminal(80, 24);
  t.feed("\x1b[3;10r\x1b[5;9H\x1b[5;5r");
  EXPECT_EQ(t->top_and_bottom_margins, (VisibleRowRange{2, 10}));
  EXPECT_EQ(t->cursor_pos().x, 8u);
  EXPECT_EQ(t->cursor_pos().y, 4);
}

TEST(Margins, DecstbmFullScreenResets) {
  auto t = testing::make_terminal(80, 24);
  t.feed("\x1b[3;10r\x1b[5;9H\x1b[1;24r");
  EXPECT_EQ(t->top_and_bottom_margins, (VisibleRowRange{0, 24}));
  EXPECT_EQ(t->cursor_pos().y, 0);
}

// In origin mode home is the corner of the new region, so the cursor lands on row 2 rather than
// row 0.
TEST(Margins, DecstbmInOriginModeHomesToTopMargin) {
  auto t = testing::make_terminal(80, 24);
  t.feed("\x1b[?6h\x1b[3;10r");
  EXPECT_EQ(t->cursor_pos().y, 2);
}

// CSI s has two meanings, and mode 69 decides between them. While the mode is off, "\x1b[5;20s"
// saves the cursor despite its parameters, which the later CSI u proves by going back to column 3,
// row 2.
TEST(Margins, DecslrmNeedsMode69AndCsiSOtherwiseSaves) {
  auto t = testing::make_terminal(80, 24);
  t.feed("\x1b[3;4H\x1b[5;20s");
  EXPECT_EQ(t->left_and_right_margins, (ColumnRange{0, 80}));
  t.feed("\x1b[10;10H\x1b[u");
  EXPECT_EQ(t->cursor_pos().x, 3u);
  EXPECT_EQ(t->cursor_pos().y, 2);

  // The same bytes now set the margins: 5 becomes the zero-based start 4, and 20 is kept as the
  // exclusive end.
  t.feed("\x1b[?69h\x1b[5;20s");
  EXPECT_EQ(t->left_and_right_margins, (ColumnRange{4, 20}));
  // CSI s without parameters now resets the margins and homes.
  t.feed("\x1b[3;4H\x1b[s");
  EXPECT_EQ(t->left_and_right_margins, (ColumnRange{0, 80}));
  EXPECT_EQ(t->cursor_pos().x, 0u);
  EXPECT_EQ(t->cursor_pos().y, 0);
}

TEST(Margins, DecslrmWithLeftNotBeforeRightChangesNothing) {
  auto t = testing::make_terminal(80, 24);
  t.feed("\x1b[?69h\x1b[20;20s");
  EXPECT_EQ(t->left_and_right_margins, (ColumnRange{0, 80}));
}

struct ScrollCase {
  const char* name;
  std::string bytes;  // after rows "1".."5" on 10x5
  std::vector<std::string> rows;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }

class ScrollRegion : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(ScrollRegion, ScrollsOnlyTheRegion) {
  const ScrollCase& c = GetParam();
  auto t = testing::make_terminal(10, 5);
  // No line break follows the 5, so nothing has scrolled yet and "1" is still the top row.
  t.feed("1\r\n2\r\n3\r\n4\r\n5");
  t.feed(c.bytes);
  for (std::size_t y = 0; y < c.rows.size(); ++y) {
    EXPECT_EQ(t.row(static_cast<VisibleRowIndex>(y)), c.rows[y]) << c.name << " row " << y;
  }
}

// "\x1b[2;4r" makes rows 1 to 3 the region, holding 2, 3 and 4. Scrolling up by one gives 3, 4 and
// a blank, while 1 and 5 stay. SU and SD work on the region wherever the cursor is; LF and RI
// scroll only from its bottom or top row, so those cases go there first.
INSTANTIATE_TEST_SUITE_P(
    Table, ScrollRegion,
    ::testing::Values(
        ScrollCase{"su", "\x1b[2;4r\x1b[S", {"1", "3", "4", "", "5"}},
        ScrollCase{"sd", "\x1b[2;4r\x1b[T", {"1", "", "2", "3", "5"}},
        ScrollCase{"su_whatever_the_cursor", "\x1b[2;4r\x1b[5;1H\x1b[2S", {"1", "4", "", "", "5"}},
        ScrollCase{"lf_at_bottom_margin", "\x1b[2;4r\x1b[4;1H\n", {"1", "3", "4", "", "5"}},
        ScrollCase{"ri_at_top_margin", "\x1b[2;4r\x1b[2;1H\x1bM", {"1", "", "2", "3", "5"}}),
    [](const ::testing::TestParamInfo<ScrollCase>& info) { return std::string(info.param.name); });

struct TabCase {
  const char* name;
  std::string bytes;
  std::size_t x;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const TabCase& c, std::ostream* os) { *os << c.name; }

class TabStops : public ::testing::TestWithParam<TabCase> {};

TEST_P(TabStops, MovesToTheExpectedStop) {
  const TabCase& c = GetParam();
  auto t = testing::make_terminal(80, 5);
  t.feed(c.bytes);
  EXPECT_EQ(t->cursor_pos().x, c.x) << c.name;
}

// Stops start out every eight columns. From column 20, CBT goes back to 16 and then 8. With the
// stop at 8 removed, a tab from column 0 reaches 16; with no stops left it runs to the last
// column, 79. A right margin of 10 holds the cursor at column 9.
INSTANTIATE_TEST_SUITE_P(
    Table, TabStops,
    ::testing::Values(
        TabCase{"cht", "\x1b[I", 8}, TabCase{"cht_2", "\x1b[2I", 16},
        TabCase{"cht_past_last_stop_goes_to_last_column", "\x1b[99I", 79},
        TabCase{"cbt", "\x1b[1;21H\x1b[Z", 16}, TabCase{"cbt_2", "\x1b[1;21H\x1b[2Z", 8},
        TabCase{"cbt_stops_at_0", "\x1b[1;21H\x1b[9Z", 0},
        TabCase{"hts_adds_stop", "\x1b[1;5H\x1bH\x1b[1;1H\x1b[I", 4},
        TabCase{"tbc0_removes_stop_at_cursor", "\x1b[1;9H\x1b[g\x1b[1;1H\x1b[I", 16},
        TabCase{"tbc3_removes_all", "\x1b[3g\x1b[I", 79},
        TabCase{"cht_stops_at_right_margin", "\x1b[?69h\x1b[1;10s\x1b[9I", 9},
        TabCase{"hts_beyond_last_column_changes_nothing", "\x1b[1;999H\x1bH\x1b[1;1H\x1b[I", 8}),
    [](const ::testing::TestParamInfo<TabCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace term
