/*
 * Checks what can be read from a line: visible cells, text, word spans, the shape digest and the
 * list of changes that would redraw it. Tests on BothFormsTest run once on a plain and once on a
 * clustered line, so the answers must not depend on how a line is stored. The remaining tests
 * cover text borrowing, which does differ by form, and details of the digest and of changes.
 */
#include <gtest/gtest.h>

#include "surface/line/line.h"
#include "surface/line/tests/line-test-support.h"

namespace surface {
namespace {

using testing::Seen;
using testing::seen;

class BothFormsTest : public ::testing::TestWithParam<bool> {
 protected:
  Line make(std::string_view text) {
    return GetParam() ? testing::clustered_line(text) : testing::plain_line(text);
  }
};

TEST_P(BothFormsTest, VisibleCellsSkipContinuations) {
  Line line = make("a中b");
  EXPECT_EQ(seen(line), (std::vector<Seen>{{0, "a", 1}, {1, "中", 2}, {3, "b", 1}}));
  // Column 2 is the second half of "中", so it has no cell of its own, just like column 4 past the
  // end.
  EXPECT_FALSE(line.get_cell(2).has_value());
  ASSERT_TRUE(line.get_cell(3).has_value());
  EXPECT_EQ(line.get_cell(3)->str(), "b");
  EXPECT_FALSE(line.get_cell(4).has_value());
  EXPECT_EQ(line.as_str(), "a中b");
  // The range is half open, and a wide character belongs to the column it starts in. From column 2
  // on, "中" is therefore left out, and the end 100 is cut to the line.
  EXPECT_EQ(line.columns_as_str(1, 3), "中");
  EXPECT_EQ(line.columns_as_str(2, 100), "b");
}

TEST_P(BothFormsTest, AllSpaces) {
  EXPECT_TRUE(make("   ").is_all_spaces());
  // Control characters never reach a cell (they are stored as spaces), so
  // other white space stands in for the tabs here.
  EXPECT_FALSE(make("\u00a0\u3000").is_all_spaces());
  EXPECT_FALSE(make(" x ").is_all_spaces());
  EXPECT_TRUE(make("").is_all_spaces());
}

TEST_P(BothFormsTest, DoubleClickSelectsTheWord) {
  auto letters = [](std::string_view s) {
    // The cast matters: std::isalpha is undefined for a negative char, which bytes above 0x7f can
    // be.
    return !s.empty() && std::isalpha(static_cast<unsigned char>(s[0]));
  };
  Line line = make("foo bar");
  // Spans are half open: "bar" fills columns 4 to 6, giving 4, 7. A click on a non-word cell or
  // past the end gives an empty span at the clicked column.
  EXPECT_EQ(line.compute_double_click_range(5, letters), (WordSpan{WordSpan::Kind::InRow, 4, 7}));
  EXPECT_EQ(line.compute_double_click_range(3, letters), (WordSpan{WordSpan::Kind::InRow, 3, 3}));
  EXPECT_EQ(line.compute_double_click_range(9, letters), (WordSpan{WordSpan::Kind::InRow, 9, 9}));
  // The wrapped mark affects just a word that touches the last cell, so "bar" may go on in the
  // next row while "foo" stays in this one.
  line.set_last_cell_was_wrapped(true, 2);
  EXPECT_EQ(line.compute_double_click_range(5, letters),
            (WordSpan{WordSpan::Kind::WrapsToNextRow, 4, 7}));
  EXPECT_EQ(line.compute_double_click_range(1, letters), (WordSpan{WordSpan::Kind::InRow, 0, 3}));
}

TEST_P(BothFormsTest, ShapeDigestIgnoresFormAndSeqno) {
  Line a = make("a中b x");
  Line b = testing::plain_line("a中b x", 99);
  EXPECT_EQ(a.shape_digest(), b.shape_digest());
  // Colour counts towards the digest, as do the line's own bits below.
  b.set_cell(0, testing::cell_of("a", testing::fg(1)), 100);
  EXPECT_NE(a.shape_digest(), b.shape_digest());
  Line c = make("a中b x");
  c.set_bits(LineBits(LineBits::DOUBLE_WIDTH));
  EXPECT_NE(a.shape_digest(), c.shape_digest());
}

INSTANTIATE_TEST_SUITE_P(Forms, BothFormsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Clustered" : "Plain"; });

TEST(LineTextTest, ClusteredTextIsBorrowed) {
  Line clustered = testing::clustered_line("abc");
  // Clustered text lies in one piece and can be viewed in place; plain text has to be gathered
  // from the cells. A borrowed result depends on the line it came from.
  EXPECT_TRUE(clustered.as_str().is_borrowed());
  EXPECT_FALSE(testing::plain_line("abc").as_str().is_borrowed());
}

TEST(LineTextTest, ShapeDigestSeesLinksAndTrueColours) {
  Line a = testing::plain_line("x");
  Line b = testing::plain_line("x");
  cell::CellAttributes linked;
  linked.set_hyperlink(std::make_shared<const cell::Hyperlink>(cell::Hyperlink{{}, "u", false}));
  b.set_cell(0, testing::cell_of("x", linked), 1);
  EXPECT_NE(a.shape_digest(), b.shape_digest());

  Line c = testing::plain_line("x");
  Line d = testing::plain_line("x");
  cell::CellAttributes red;
  // Both colours share the default fallback, so the digests differ only if the true colour itself
  // is taken in.
  red.set_foreground(cell::ColorAttribute::true_color_with_default_fallback({1, 0, 0, 1}));
  cell::CellAttributes green;
  green.set_foreground(cell::ColorAttribute::true_color_with_default_fallback({0, 1, 0, 1}));
  c.set_cell(0, testing::cell_of("x", red), 1);
  d.set_cell(0, testing::cell_of("x", green), 1);
  EXPECT_NE(c.shape_digest(), d.shape_digest());
}

TEST(LineChangesTest, TrailingDefaultSpacesAreDropped) {
  Line line = testing::plain_line("ab   ");
  EXPECT_EQ(line.changes({}), (std::vector<Change>{Change::text("ab")}));
}

TEST(LineChangesTest, ColouredBackgroundBecomesClearToEndOfLine) {
  // Spaces with a background are visible, so they cannot be dropped; one clear in that colour
  // replaces the run.
  Line line = Line::from_text("ab   ", testing::bg(1), 1);
  const std::vector<Change> expected = {
      Change(Change::AllAttributes{testing::bg(1)}),
      Change::text("ab"),
      Change(Change::ClearToEndOfLine{cell::ColorAttribute::palette(1)}),
  };
  EXPECT_EQ(line.changes({}), expected);
}

TEST(LineChangesTest, SpacesOnlyGiveNothing) {
  EXPECT_TRUE(testing::plain_line("     ").changes({}).empty());
}

// With no text to print, the attribute change is left out too, as the clear carries its own
// colour.
TEST(LineChangesTest, ColouredSpacesOnlyKeepJustTheClear) {
  Line line = Line::from_text("   ", testing::bg(2), 1);
  const std::vector<Change> expected = {
      Change(Change::ClearToEndOfLine{cell::ColorAttribute::palette(2)}),
  };
  EXPECT_EQ(line.changes({}), expected);
}

TEST(LineChangesTest, AttributeRunsAndStyledTail) {
  Line line(1);
  line.write_grapheme(0, "a", 1, {}, 1);
  line.write_grapheme(1, "b", 1, testing::fg(3), 1);
  // A space in a non-default foreground, without a background, is neither dropped nor turned into
  // a clear.
  line.write_grapheme(2, " ", 1, testing::fg(3), 1);
  const std::vector<Change> expected = {
      Change::text("a"),
      Change(Change::AllAttributes{testing::fg(3)}),
      Change::text("b "),
  };
  EXPECT_EQ(line.changes({}), expected);
}

}  // namespace
}  // namespace surface
