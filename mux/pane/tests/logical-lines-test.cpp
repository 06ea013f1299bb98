// The default logical-line assembly and the coordinates of a logical line.

#include <gtest/gtest.h>

#include <string>

#include "executor/schedule/scoped-executor.h"
#include "mux/tests/fake-pane.h"

namespace mux {
namespace {

using testing::FakePane;

// A row of text; a trailing '+' marks the row as wrapped onto the next.
surface::Line row(std::string text, SequenceNo seqno = 1) {
  // The mark is taken off before the line is built, so "cd+" makes two cells and a wrap flag, and
  // lengths in the tests don't count it.
  bool wrapped = !text.empty() && text.back() == '+';
  if (wrapped) text.pop_back();
  surface::Line line = surface::Line::from_text(text, cell::CellAttributes(), seqno);
  // Set under the same number as the text, so that the flag doesn't make the row look newer than
  // the test asked for.
  if (wrapped) line.set_last_cell_was_wrapped(true, seqno);
  return line;
}

// Writes one item per logical line, such as "11:3x6 " for three rows from row 11 holding six
// cells, with a "+" after the length if the line still ends wrapped. The space follows the last
// item too, so the expected texts end in one.
std::string describe(const std::vector<LogicalLine>& lines) {
  std::string out;
  for (const LogicalLine& l : lines) {
    out += std::to_string(l.first_row) + ":" + std::to_string(l.physical_lines.size()) + "x" +
           std::to_string(l.logical.len()) + (l.logical.last_cell_was_wrapped() ? "+" : "") + " ";
  }
  return out;
}

struct LogicalCase {
  const char* name;
  std::vector<std::string> rows;  // stable rows from 10
  RowRange range;
  const char* expected;  // first row:physical rows x logical length
};

TEST(LogicalLinesTest, JoinsWrappedRowsAroundTheRange) {
  // One such row fits under the limit of 1024 cells but two do not: reaching back from "tail"
  // takes row 11 (1000 cells) and stops at row 10, which would make 2000. The four cells of "tail"
  // are not part of that sum, and the result is 1004 long.
  const std::string full(1000, 'x');
  // Over the limit by itself, so nothing is joined to it although it is wrapped.
  const std::string over(1030, 'y');
  const LogicalCase cases[] = {
      {"unwrapped rows stay apart", {"ab", "cd", "ef"}, {10, 13}, "10:1x2 11:1x2 12:1x2 "},
      {"range starting mid-line reaches back",
       {"ab", "cd+", "ef+", "gh", "ij"},
       {12, 13},
       "11:3x6 "},
      {"range ending mid-line reaches forward", {"ab+", "cd+", "ef", "gh"}, {10, 11}, "10:3x6 "},
      {"backwards stops past 1024 cells", {full + "+", full + "+", "tail"}, {12, 13}, "11:2x1004 "},
      {"a wrapped row over 1024 cells is not extended forwards",
       {over + "+", "next"},
       {10, 11},
       "10:1x1030+ "},
      {"rows after a line over 1024 cells start a new line",
       {over + "+", "ab+", "cd"},
       {10, 13},
       "10:1x1030+ 11:2x4 "},
      {"empty range", {"ab"}, {20, 20}, ""},
  };
  for (const LogicalCase& c : cases) {
    FakePane pane(1);
    std::vector<surface::Line> lines;
    for (const std::string& text : c.rows) lines.push_back(row(text));
    pane.set_lines(10, std::move(lines));
    EXPECT_EQ(describe(pane.get_logical_lines(c.range)), c.expected) << c.name;
  }
}

TEST(LogicalLinesTest, JoinedLineTakesTheLargerSequenceNumber) {
  FakePane pane(1);
  std::vector<surface::Line> lines;
  lines.push_back(row("ab+", 3));
  lines.push_back(row("cd", 9));
  pane.set_lines(0, std::move(lines));
  auto logical = pane.get_logical_lines({0, 2});
  ASSERT_EQ(logical.size(), 1u);
  // The rows carry 3 and 9: keeping the first row's 3 would hide the change in the second from
  // anyone asking what changed since then.
  EXPECT_GE(logical[0].logical.seqno(), 9u);
  EXPECT_FALSE(logical[0].logical.last_cell_was_wrapped());
}

// The rows are 4, 4 and 2 cells wide, so they start at logical cells 0, 4 and 8, and the line has
// 10 cells in all.
TEST(LogicalLinesTest, Coordinates) {
  LogicalLine line;
  line.first_row = 5;
  line.physical_lines.push_back(row("abcd+"));
  line.physical_lines.push_back(row("efgh+"));
  line.physical_lines.push_back(row("ij"));

  EXPECT_EQ(line.xy_to_logical_x(3, 4), 0u);  // before the first row
  EXPECT_EQ(line.xy_to_logical_x(3, 5), 3u);
  EXPECT_EQ(line.xy_to_logical_x(1, 6), 5u);
  EXPECT_EQ(line.xy_to_logical_x(1, 7), 9u);
  // Past the last row, x is added to the whole length: 10 + 2.
  EXPECT_EQ(line.xy_to_logical_x(2, 9), 12u);  // after the last row

  using Coord = std::pair<StableRowIndex, std::size_t>;
  EXPECT_EQ(line.logical_x_to_physical_coord(0), Coord(5, 0));
  // The first cell past a row belongs to the next row's start, not to column 4 of row 5.
  EXPECT_EQ(line.logical_x_to_physical_coord(4), Coord(6, 0));
  EXPECT_EQ(line.logical_x_to_physical_coord(9), Coord(7, 1));
  // Past the end the last row is kept and the column runs on, 12 - 8 = 4, so this doesn't lead
  // back to the row 9 that gave 12 above.
  EXPECT_EQ(line.logical_x_to_physical_coord(12), Coord(7, 4));  // past the end
}

TEST(PaneDefaultsTest, SearchYieldsAnEmptyListAtOnce) {
  FakePane pane(1);
  executor::ScopedExecutor guard;
  auto result = executor::ScopedExecutor::run(pane.search(Pattern{}, {0, 10}, std::nullopt));
  // A pane without a search of its own reports success with no matches, not an error.
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->empty());
  EXPECT_FALSE(pane.has_unseen_output());
  EXPECT_EQ(pane.keyboard_encoding_flags(), 0);
  EXPECT_TRUE(pane.get_metadata().is_null());
}

}  // namespace
}  // namespace mux
