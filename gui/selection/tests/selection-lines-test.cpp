// The selected rows as lines with their attributes: rows the terminal
// wrapped become one line, each logical line its own, trailing blanks of a
// logical line dropped; 10 columns, so a longer line wraps.

#include <gtest/gtest.h>

#include "gui/selection/selection-text.h"
#include "test-support/mux/terminal-pane.h"

namespace gui::selection {
namespace {

TEST(SelectionLinesTest, WrappedRowsJoinAndColoursStay) {
  auto pane = test_support::TerminalPane::create(6, 10);
  pane->feed("\x1b[31mabcdefghijkl\x1b[0m   \r\nxy\r\n");
  Selection sel;
  sel.range = SelectionRange{{SelectionX::at(0), 0}, {SelectionX::at(9), 2}};
  const std::vector<surface::Line> lines = selection_lines(sel, *pane);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].columns_as_str(0, 100), "abcdefghijkl");
  EXPECT_EQ(lines[1].columns_as_str(0, 100), "xy");
  for (std::size_t col : {0u, 11u}) {
    auto cell = lines[0].get_cell(col);
    ASSERT_TRUE(cell.has_value()) << col;
    EXPECT_EQ(cell->attrs().foreground(), cell::ColorAttribute::palette(1)) << col;
  }
  EXPECT_EQ(selection_text(sel, *pane), "abcdefghijkl\nxy");

  // From the middle of the first row to the end of the wrapped one.
  sel.range = SelectionRange{{SelectionX::at(4), 0}, {SelectionX::at(9), 1}};
  const std::vector<surface::Line> tail = selection_lines(sel, *pane);
  ASSERT_EQ(tail.size(), 1u);
  EXPECT_EQ(tail[0].columns_as_str(0, 100), "efghijkl");

  sel.range.reset();
  EXPECT_TRUE(selection_lines(sel, *pane).empty());
}

}  // namespace
}  // namespace gui::selection
