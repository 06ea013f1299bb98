// The run-by-run join and split of plain ASCII rows give exactly the lines
// that the cell-by-cell line operations give.

#include "term/screen/rewrap-rows.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace term::screen_detail {
namespace {

using surface::Line;

// Default, bold, coloured and linked cells, so that run borders fall between different kinds of
// attributes.
std::vector<cell::CellAttributes> attribute_choices() {
  std::vector<cell::CellAttributes> out(4);
  out[1].set_intensity(cell::Intensity::Bold);
  out[2].set_foreground(cell::ColorAttribute::palette(1));
  out[3].set_hyperlink(std::make_shared<const cell::Hyperlink>(
      cell::Hyperlink{.params = {}, .uri = "https://example.com", .implicit = false}));
  return out;
}

// A compressed row of printable ASCII in a few runs of attributes.
Line random_row(std::mt19937& random, std::size_t max_len, bool wrapped) {
  // Built once, so rows from separate calls share the same attribute values, including the one
  // hyperlink object.
  static const std::vector<cell::CellAttributes> attrs = attribute_choices();
  Line line(3);
  // A wrapped row needs a last cell to carry the mark, so it gets at least one. With max_len 40
  // the lengths are 1 to 40 when wrapped and 0 to 39 otherwise.
  const std::size_t len = (wrapped ? 1 : 0) + random() % max_len;
  const cell::CellAttributes* current = &attrs[0];
  for (std::size_t x = 0; x < len; ++x) {
    if (random() % 8 == 0) current = &attrs[random() % attrs.size()];
    // '!' plus 0 to 93 covers '!' to '~'; the space is drawn separately and more often, which also
    // leaves blanks at row ends.
    const char c = random() % 4 == 0 ? ' ' : static_cast<char>('!' + random() % 94);
    line.write_grapheme(x, std::string(1, c), 1, *current, 3);
  }
  // One row in five also goes through scrollback compression, so the joins and splits see rows
  // with and without it. The wrapped mark is set afterwards, on the final form.
  if (random() % 5 == 0) line.compress_for_scrollback();
  if (wrapped) line.set_last_cell_was_wrapped(true, 4);
  return line;
}

// Clones the rows, so that the fast and the slow path each get their own input and neither sees
// what the other did to it.
std::vector<GatheredRow> gather(const std::vector<Line>& rows) {
  std::vector<GatheredRow> out;
  for (const Line& row : rows) out.push_back(GatheredRow{row.clone(), is_plain_ascii_row(row)});
  return out;
}

TEST(RewrapRows, PlainRowsAreRecognised) {
  Line ascii(1);
  ascii.write_grapheme(0, "a", 1, {}, 1);
  EXPECT_TRUE(is_plain_ascii_row(ascii));
  EXPECT_TRUE(is_plain_ascii_row(Line(1)));

  Line wide(1);
  wide.write_grapheme(0, "\u4e00", 2, {}, 1);
  EXPECT_FALSE(is_plain_ascii_row(wide));
  // One column wide but two bytes long in UTF-8, so a byte offset is no longer a column number.
  Line accented(1);
  accented.write_grapheme(0, "\u00e9", 1, {}, 1);
  EXPECT_FALSE(is_plain_ascii_row(accented));
  EXPECT_FALSE(is_plain_ascii_row(Line::with_width(3, 1)));  // the plain form

  // Every byte is checked, in the eight-byte steps and in the tail.
  for (const char odd : {'\x7f', '\x1f', '\x00', '\x80'}) {
    // 21 cells make two steps of eight and a tail of five: positions 0 to 15 test the steps, 16 to
    // 20 the tail. 0x1f and 0x7f lie just outside the printable range of 0x20 to 0x7e.
    for (std::size_t at = 0; at < 21; ++at) {
      Line row(1);
      for (std::size_t x = 0; x < 21; ++x) {
        row.write_grapheme(x, std::string(1, x == at ? odd : '~'), 1, {}, 1);
      }
      EXPECT_FALSE(is_plain_ascii_row(row)) << int(odd) << " at " << at;
    }
  }
  // Space and '~' are the two ends of the accepted range, and both must pass.
  Line edges(1);
  for (std::size_t x = 0; x < 21; ++x) edges.write_grapheme(x, x % 2 ? " " : "~", 1, {}, 1);
  EXPECT_TRUE(is_plain_ascii_row(edges));
}

TEST(RewrapRows, JoinMatchesTheCellByCellJoin) {
  std::mt19937 random(11);
  for (int round = 0; round < 400; ++round) {
    const std::size_t count = 1 + random() % 4;
    std::vector<Line> rows;
    for (std::size_t i = 0; i < count; ++i) {
      // Every row but the last must be wrapped for the rows to form one logical line. The last is
      // wrapped now and then, to show that the joined line drops the mark.
      const bool wrapped = i + 1 < count || random() % 3 == 0;
      rows.push_back(random_row(random, 40, wrapped));
    }
    std::vector<GatheredRow> fast_rows = gather(rows);
    std::vector<GatheredRow> slow_rows = gather(rows);
    const Line fast = join_rows(fast_rows, 9);
    const Line slow = join_rows_by_cells(slow_rows, 9);
    ASSERT_EQ(fast, slow) << "round " << round;
    EXPECT_FALSE(fast.last_cell_was_wrapped());
    EXPECT_TRUE(fast.zones().empty());
  }
}

TEST(RewrapRows, SplitMatchesTheCellByCellSplit) {
  std::mt19937 random(5);
  for (int round = 0; round < 400; ++round) {
    const Line row = random_row(random, 120, random() % 4 == 0);
    ASSERT_TRUE(is_plain_ascii_row(row));
    // Width 1 gives every cell a row of its own, while 200 is wider than the longest row of 120
    // cells, so nothing is cut there.
    for (std::size_t width : {1u, 2u, 7u, 40u, 80u, 200u}) {
      // The flag tells split_row that the row is plain, which the assertion above has established.
      const std::vector<Line> fast = split_row(row.clone(), true, width, 9);
      const std::vector<Line> slow = split_row_by_cells(row.clone(), width, 9);
      ASSERT_EQ(fast, slow) << "round " << round << " width " << width;
    }
  }
}

TEST(RewrapRows, RewrapOfALogicalLineMatchesJoiningAndSplittingByCells) {
  std::mt19937 random(23);
  for (int round = 0; round < 300; ++round) {
    const std::size_t count = 1 + random() % 3;
    std::vector<Line> rows;
    for (std::size_t i = 0; i < count; ++i) {
      rows.push_back(random_row(random, 50, i + 1 < count || random() % 4 == 0));
    }
    if (random() % 6 == 0) {
      // Writing at len() appends one cell. Only the last row becomes non-plain, so plain and
      // non-plain rows can meet in one logical line.
      rows.back().write_grapheme(rows.back().len(), "\u00e9", 1, {}, 3);  // not plain
    }
    const std::size_t width = 1 + random() % 60;
    std::vector<GatheredRow> fast_rows = gather(rows);
    LineRing fast;
    rewrap_logical_line(fast_rows, width, 9, fast);

    std::vector<GatheredRow> slow_rows = gather(rows);
    Line logical = join_rows_by_cells(slow_rows, 9);
    std::vector<Line> slow;
    // A line of exactly the width stays whole: 60 cells at width 60 are one row, 61 are two.
    if (logical.len() > width) {
      slow = split_row_by_cells(std::move(logical), width, 9);
    } else {
      slow.push_back(std::move(logical));
    }
    ASSERT_EQ(fast.take_all(), slow) << "round " << round << " width " << width;
  }
}

TEST(RewrapRows, LongRunsSplitAtTheRunLimit) {
  // More equal cells than one run holds.
  const std::size_t len = 70000;
  // Each source row holds 35000 equal cells, and joining them gives 70000, more than a 16-bit cell
  // count can express (65535). The join therefore has to start a second run although the
  // attributes do not change.
  std::vector<Line> rows;
  for (int i = 0; i < 2; ++i) {
    Line row(1);
    for (std::size_t x = 0; x < len / 2; ++x) row.write_grapheme(x, "x", 1, {}, 1);
    if (i == 0) row.set_last_cell_was_wrapped(true, 1);
    rows.push_back(std::move(row));
  }
  std::vector<GatheredRow> fast_rows = gather(rows);
  std::vector<GatheredRow> slow_rows = gather(rows);
  const Line fast = join_rows(fast_rows, 2);
  const Line slow = join_rows_by_cells(slow_rows, 2);
  ASSERT_EQ(fast, slow);
  // At width 66000 the first piece is itself longer than one run, and the second holds the
  // remaining 4000 cells.
  EXPECT_EQ(split_row(fast.clone(), true, 66000, 2), split_row_by_cells(fast.clone(), 66000, 2));
}

}  // namespace
}  // namespace term::screen_detail
