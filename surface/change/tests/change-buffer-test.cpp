/*
 * Feeds changes to a ChangeBuffer and compares its cursor and the lowest and highest rows it
 * records with literal expectations. The four public fields are copied into one struct, so a
 * single comparison covers them and a failure prints both sides. Two tables drive text and cursor
 * moves, with a new buffer for each row of the table; the other tests cover move_to, images,
 * resets and changes that are merely appended.
 */
#include "surface/change/change-buffer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace surface {
namespace {

// The tables fill this by position, with max before min: {2, -3, 0, -3} is column 2, row -3,
// bottom 0, top -3. Swapping max and min here would still compile and would turn the expectations
// around.
struct Tracked {
  std::size_t x;
  std::int64_t y;
  std::int64_t max;
  std::int64_t min;
  friend bool operator==(const Tracked&, const Tracked&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Tracked& t) {
    return os << "(" << t.x << ", " << t.y << ") max " << t.max << " min " << t.min;
  }
};

Tracked tracked(const ChangeBuffer& b) {
  return {b.cursor_x, b.cursor_y, b.render_y_max, b.render_y_min};
}

Change image_change(std::size_t width, std::size_t height) {
  return Change::Image{
      Image{width, height, cell::TextureCoordinate(0.0f, 0.0f), cell::TextureCoordinate(1.0f, 1.0f),
            std::make_shared<cell::ImageData>(cell::ImageDataType::encoded_file({0}))}};
}

TEST(ChangeBufferTest, StartsEmptyAtTheOrigin) {
  ChangeBuffer b(24, 80);
  EXPECT_TRUE(b.changes.empty());
  EXPECT_EQ(b.screen_rows, 24u);
  EXPECT_EQ(b.screen_cols, 80u);
  EXPECT_EQ(tracked(b), (Tracked{0, 0, 0, 0}));
}

// The wrap is delayed: after "ab" on two columns the cursor rests at column 2, one past the last,
// and the row changes only when "c" arrives, which ends at column 1 of row 1.
TEST(ChangeBufferTest, TextWrapsWhenTheColumnEqualsTheWidth) {
  ChangeBuffer b(10, 2);
  b.add(Change::text("a"));
  EXPECT_EQ(tracked(b), (Tracked{1, 0, 0, 0}));
  b.add(Change::text("b"));
  EXPECT_EQ(tracked(b), (Tracked{2, 0, 0, 0}));
  b.add(Change::text("c"));
  EXPECT_EQ(tracked(b), (Tracked{1, 1, 1, 0}));
  EXPECT_EQ(b.changes.size(), 3u);
  EXPECT_EQ(b.changes[2], Change::text("c"));
}

struct TextCase {
  const char* name;
  std::size_t cols;
  std::string text;
  Tracked expected;
};

TEST(ChangeBufferTest, TextTable) {
  // In "ab漢cd" on three columns, 漢 needs two columns where one is left, so it opens row 1 and ends
  // at column 2; "c" fills that row and "d" wraps to column 1 of row 2. In "ab\n\rc" the LF keeps
  // column 2 and the CR then returns to column 0, so "c" ends at column 1.
  const std::vector<TextCase> cases = {
      {"abc in one change", 2, "abc", {1, 1, 1, 0}},
      {"CR LF is one grapheme", 10, "ab\r\ncd", {2, 1, 1, 0}},
      {"lone LF keeps the column", 10, "ab\ncd", {4, 1, 1, 0}},
      {"lone CR", 10, "abc\rd", {1, 0, 0, 0}},
      {"LF CR is two graphemes", 10, "ab\n\rc", {1, 1, 1, 0}},
      {"wide grapheme", 10, "漢字", {4, 0, 0, 0}},
      // A wide grapheme that does not fit in the last column goes to the
      // next row, as a terminal puts it, leaving that column empty.
      {"wide in the last column", 3, "ab漢cd", {1, 2, 2, 0}},
      {"wide filling the row", 4, "ab漢c", {1, 1, 1, 0}},
      {"combining mark joins its base", 10, "e\xcc\x81", {1, 0, 0, 0}},
      {"wrap exactly at the width", 3, "abcdef", {3, 1, 1, 0}},
      {"empty text", 10, "", {0, 0, 0, 0}},
  };
  for (const TextCase& c : cases) {
    ChangeBuffer b(5, c.cols);
    b.add(Change::text(c.text));
    EXPECT_EQ(tracked(b), c.expected) << c.name;
  }
}

struct MoveCase {
  const char* name;
  std::size_t rows;
  std::size_t cols;
  std::size_t start_x;
  std::int64_t start_y;
  AxisPosition x;
  AxisPosition y;
  Tracked expected;
};

TEST(ChangeBufferTest, CursorPositionTable) {
  using P = AxisPosition;
  // Results are remainders by the extent that keep the sign of the row: 8 + 4 on ten rows gives 2,
  // and -8 - 4 gives -2, not 8. End-relative counts back from the extent, so 1 on twenty columns
  // is 19, while 0 is 20 and wraps to 0. The largest int64 ends in 7, hence column 2 + 7 = 9 and
  // row 3 + 7 = 10, which wraps to 0.
  const std::vector<MoveCase> cases = {
      {"relative", 10, 10, 2, 0, P::relative(3), P::relative(2), {5, 2, 2, 0}},
      {"relative up stays negative", 10, 10, 2, 0, P::relative(0), P::relative(-3), {2, -3, 0, -3}},
      {"relative wraps at the width", 10, 10, 8, 0, P::relative(3), P::relative(0), {1, 0, 0, 0}},
      {"relative row wraps at the height",
       10,
       10,
       0,
       8,
       P::relative(0),
       P::relative(4),
       {0, 2, 8, 0}},
      {"relative row wraps above", 10, 10, 0, -8, P::relative(0), P::relative(-4), {0, -2, 0, -8}},
      {"absolute", 10, 10, 5, 5, P::absolute(3), P::absolute(4), {3, 4, 5, 0}},
      {"absolute modulo extent", 10, 10, 0, 0, P::absolute(13), P::absolute(25), {3, 5, 5, 0}},
      {"end relative 1 is the last",
       10,
       20,
       0,
       0,
       P::end_relative(1),
       P::end_relative(1),
       {19, 9, 9, 0}},
      {"end relative 0 is the first",
       10,
       20,
       4,
       4,
       P::end_relative(0),
       P::end_relative(0),
       {0, 0, 4, 0}},
      // Moves left of column 0 cannot be held in the column; they stop there.
      {"relative left of the first column",
       10,
       10,
       2,
       0,
       P::relative(-5),
       P::relative(0),
       {0, 0, 0, 0}},
      {"end relative beyond the axis",
       10,
       10,
       2,
       0,
       P::end_relative(15),
       P::end_relative(12),
       {0, -2, 0, -2}},
      {"huge offsets do not overflow",
       10,
       10,
       2,
       3,
       P::relative(std::numeric_limits<std::int64_t>::max()),
       P::relative(std::numeric_limits<std::int64_t>::max()),
       {9, 0, 3, 0}},
      {"huge absolute",
       10,
       10,
       2,
       3,
       P::absolute(std::numeric_limits<std::uint64_t>::max()),
       P::end_relative(std::numeric_limits<std::uint64_t>::max()),
       {5, -5, 3, -5}},
      // A surface without rows or columns has nowhere to move.
      {"zero columns", 10, 0, 4, 3, P::relative(1), P::relative(1), {0, 0, 3, 0}},
      {"zero rows", 0, 10, 4, 3, P::absolute(1), P::absolute(1), {0, 0, 3, 0}},
      {"zero by zero", 0, 0, 4, -3, P::end_relative(1), P::end_relative(1), {0, 0, 0, -3}},
  };
  for (const MoveCase& c : cases) {
    ChangeBuffer b(c.rows, c.cols);
    // The start is written straight into the fields, so the move under test stays the only entry
    // in changes.
    b.cursor_x = c.start_x;
    b.cursor_y = c.start_y;
    // The bounds must take in both row 0 and the start row, as they would had the cursor travelled
    // there. The template argument is spelled out because the literal 0 is an int and deduction
    // would fail against int64.
    b.render_y_max = std::max<std::int64_t>(0, c.start_y);
    b.render_y_min = std::min<std::int64_t>(0, c.start_y);
    b.add(Change::CursorPosition{c.x, c.y});
    EXPECT_EQ(tracked(b), c.expected) << c.name;
    EXPECT_EQ(b.changes.size(), 1u) << c.name;
  }
}

TEST(ChangeBufferTest, MoveToAppendsARelativeMove) {
  ChangeBuffer b(10, 10);
  b.add(Change::text("ab"));
  // From column 2 and row 0, the target (5, -1) is recorded as the offsets 5 - 2 = 3 and -1 - 0 =
  // -1.
  b.move_to(5, -1);
  ASSERT_EQ(b.changes.size(), 2u);
  EXPECT_EQ(b.changes[1],
            Change(Change::CursorPosition{AxisPosition::relative(3), AxisPosition::relative(-1)}));
  EXPECT_EQ(tracked(b), (Tracked{5, -1, 0, -1}));
}

TEST(ChangeBufferTest, MoveToLandsOnTheTargetWithinTheSurface) {
  ChangeBuffer b(4, 6);
  for (std::size_t x = 0; x < 6; ++x) {
    // Rows -3 to 3 are those that a remainder by four rows leaves unchanged; row 4 would land on
    // 0. Each new column also tests a long jump, from row 3 back to row -3.
    for (std::int64_t y = -3; y <= 3; ++y) {
      b.move_to(x, y);
      EXPECT_EQ(b.cursor_x, x);
      EXPECT_EQ(b.cursor_y, y);
    }
  }
  EXPECT_EQ(b.render_y_max, 3);
  EXPECT_EQ(b.render_y_min, -3);
}

// With no extent there is nothing to take a remainder by, so the cursor goes to the origin, yet
// the move is still appended.
TEST(ChangeBufferTest, MoveToOnAnEmptySurfaceStaysAtTheOrigin) {
  ChangeBuffer b(0, 0);
  b.move_to(5, -1);
  EXPECT_EQ(tracked(b), (Tracked{0, 0, 0, 0}));
  ASSERT_EQ(b.changes.size(), 1u);
}

TEST(ChangeBufferTest, ImageMovesTheColumnAndRaisesTheBottom) {
  ChangeBuffer b(10, 4);
  // The column becomes 7 although the surface has four, and the bottom becomes row 0 + height 3.
  // The later image at row -2 reaches only -1, so the bottom stays at 3.
  b.add(image_change(7, 3));
  // No wrap for images.
  EXPECT_EQ(tracked(b), (Tracked{7, 0, 3, 0}));
  b.move_to(0, -2);
  b.add(image_change(1, 1));
  EXPECT_EQ(tracked(b), (Tracked{1, -2, 3, -2}));
}

TEST(ChangeBufferTest, ClearScreenAndScrollsResetTheCursorButNotTheBounds) {
  const std::vector<Change> resets = {
      Change::ClearScreen{},
      Change::ScrollRegionUp{0, 5, 1},
      Change::ScrollRegionDown{0, 5, 1},
  };
  for (const Change& reset : resets) {
    ChangeBuffer b(10, 3);
    // Seven letters on three columns reach row 2 and the move then reaches row -1, so both bounds
    // differ from 0 and a reset that cleared them would show.
    b.add(Change::text("abcdefg"));
    b.move_to(1, -1);
    b.add(reset);
    EXPECT_EQ(tracked(b), (Tracked{0, 0, 2, -1})) << reset.debug_string();
  }
}

TEST(ChangeBufferTest, OtherChangesLeaveTheTrackedStateAlone) {
  using cell::AttributeChange;
  const std::vector<Change> others = {
      Change::Attribute{AttributeChange::of_intensity(cell::Intensity::Bold)},
      Change::AllAttributes{},
      Change::ClearLine{},
      Change::ClearToEndOfLine{},
      Change::ClearToEndOfScreen{},
      Change::CursorColor{},
      Change::CursorShape{CursorShape::BlinkingBar},
      Change::CursorVisibility{CursorVisibility::Hidden},
      Change::Title{"t"},
      Change::LineAttribute{LineAttribute::DoubleWidthLine},
  };
  ChangeBuffer b(10, 10);
  // Leaves the cursor at column 4 of row 1, away from the origin, so that a change which wrongly
  // reset it would be noticed.
  b.add(Change::text("ab\ncd"));
  const Tracked before = tracked(b);
  for (const Change& c : others) {
    b.add(c);
    EXPECT_EQ(tracked(b), before) << c.debug_string();
  }
  EXPECT_EQ(b.changes.size(), 1 + others.size());
}

}  // namespace
}  // namespace surface
