#include "gui/selection/selection-range.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/selection/tests/coordinates.h"

namespace gui::selection {
namespace {

struct RowCase {
  SelectionRange range;
  bool rectangular;
  std::int64_t row;
  ColumnRange expected;
};

TEST(SelectionRange, ColumnsForRow) {
  // Rows 3 to 5, from column 10 to column 4; given end first as well.
  const SelectionRange down{at(10, 3), at(4, 5)};
  const SelectionRange up{at(4, 5), at(10, 3)};
  const std::vector<RowCase> cases = {
      {down, false, 2, {0, 0}},
      {down, false, 3, {10, 80}},
      {down, false, 4, {0, 80}},
      {down, false, 5, {0, 5}},
      {down, false, 6, {0, 0}},
      {up, false, 3, {10, 80}},
      {up, false, 5, {0, 5}},
      {down, true, 3, {4, 11}},
      {down, true, 4, {4, 11}},
      {down, true, 5, {4, 11}},
      // An end before the first column: column 0 at the start, nothing on
      // the last row.
      {{before(3), at(4, 5)}, false, 3, {0, 80}},
      {{at(10, 3), before(5)}, false, 5, {0, 0}},
      // One row, either order, and ends before the first column.
      {{at(7, 2), at(3, 2)}, false, 2, {3, 8}},
      {{at(3, 2), at(7, 2)}, false, 2, {3, 8}},
      {{before(2), at(7, 2)}, false, 2, {0, 8}},
      {{at(7, 2), before(2)}, false, 2, {0, 8}},
      {{before(2), before(2)}, false, 2, {0, 0}},
      // Limited to the line's columns.
      {{at(70, 1), at(200, 1)}, false, 1, {70, 80}},
  };
  for (const RowCase& c : cases) {
    EXPECT_EQ(c.range.cols_for_row(c.row, c.rectangular, 80), c.expected)
        << "row " << c.row << " rectangular " << c.rectangular;
  }
}

TEST(SelectionRange, TouchesChangedRows) {
  struct Rows {
    std::int64_t start, end;
  };
  const SelectionRange range{at(4, 7), at(2, 3)};  // rows 3 to 7, given bottom first
  EXPECT_TRUE(range.touches(std::vector<Rows>{{7, 8}}));
  EXPECT_TRUE(range.touches(std::vector<Rows>{{0, 4}}));
  EXPECT_TRUE(range.touches(std::vector<Rows>{{0, 1}, {5, 6}}));
  EXPECT_FALSE(range.touches(std::vector<Rows>{{0, 3}, {8, 20}}));
  EXPECT_FALSE(range.touches(std::vector<Rows>{}));
}

TEST(SelectionX, BeforeZeroOrdersFirst) {
  EXPECT_LT(SelectionX::before_zero(), SelectionX::at(0));
  EXPECT_LT(SelectionX::at(2), SelectionX::at(3));
  EXPECT_EQ(SelectionX::before_zero(), SelectionX::before_zero());
}

}  // namespace
}  // namespace gui::selection
