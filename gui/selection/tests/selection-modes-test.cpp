// Selection gestures and the selected text over a real terminal model:
// 10 columns, so a longer line wraps.

#include <gtest/gtest.h>

#include "gui/selection/selection-modes.h"
#include "gui/selection/selection-text.h"
#include "gui/selection/tests/coordinates.h"
#include "test-support/mux/terminal-pane.h"

namespace gui::selection {
namespace {

using config::SelectionMode;

class SelectionModesTest : public ::testing::Test {
 protected:
  void SetUp() override { pane_ = test_support::TerminalPane::create(6, 10); }

  // A press at `from` and a drag to `to`, as the mouse bindings run them.
  std::string drag(SelectionMode mode, SelectionCoordinate from, SelectionCoordinate to) {
    start_selection(sel_, mode, from, *pane_);
    extend_selection(sel_, mode, to, *pane_);
    return selection_text(sel_, *pane_);
  }

  std::shared_ptr<test_support::TerminalPane> pane_;
  Selection sel_;
};

TEST_F(SelectionModesTest, CellDragsSelectFromTheOriginToTheCellBeforeThePointer) {
  pane_->feed("abcdefghi\r\nklmnopqrs\r\n");
  struct Case {
    SelectionCoordinate from, to;
    std::string want;
  } cases[] = {
      {at(3, 0), at(3, 0), ""},         // press and release on one cell
      {at(3, 0), at(4, 0), "d"},        // one cell right: the origin cell
      {at(5, 0), at(2, 0), "cde"},      // leftwards: pointer cell up to before the origin
      {at(5, 0), at(0, 0), "abcde"},    // leftwards onto column 0
      {at(2, 0), at(0, 1), "cdefghi\n"},  // forward onto column 0 of the next row
      {at(2, 0), at(3, 1), "cdefghi\nklm"},
      {at(3, 1), at(2, 0), "cdefghi\nklm"},  // the same backwards
  };
  for (const auto& c : cases) {
    sel_ = {};
    EXPECT_EQ(drag(SelectionMode::Cell, c.from, c.to), c.want)
        << c.from.x.cell.value_or(99) << "," << c.from.y << " -> " << c.to.x.cell.value_or(99) << ","
        << c.to.y;
  }
}

TEST_F(SelectionModesTest, BlockTakesTheSameColumnsFromEveryRow) {
  pane_->feed("abcdefghi\r\nklmnopqrs\r\ntuvwxyz\r\n");
  EXPECT_EQ(drag(SelectionMode::Block, at(2, 0), at(5, 2)), "cde\nmno\nvwx");
  EXPECT_TRUE(sel_.rectangular);
  sel_ = {};
  EXPECT_EQ(drag(SelectionMode::Block, at(5, 2), at(2, 0)), "cde\nmno\nvwx");
  sel_ = {};
  // In the origin column nothing is selected, whatever the rows.
  EXPECT_EQ(drag(SelectionMode::Block, at(4, 0), at(4, 2)), "");
  EXPECT_FALSE(sel_.range.has_value());
}

TEST_F(SelectionModesTest, WrappedRowsJoinAndTrailingBlanksOfALogicalLineGo) {
  // "hello world again" wraps after 10 columns; "tail" has trailing
  // spaces, "x  y" inner ones.
  pane_->feed("hello world again\r\ntail   \r\nx  y\r\n\r\n\r\n");
  sel_.range = SelectionRange{at(0, 0), at(kUnbounded, 3)};
  EXPECT_EQ(selection_text(sel_, *pane_), "hello world again\ntail\nx  y");
  // Blank lines only: no newline while the text is empty.
  sel_.range = SelectionRange{at(0, 4), at(kUnbounded, 5)};
  EXPECT_EQ(selection_text(sel_, *pane_), "");
  sel_.range.reset();
  EXPECT_EQ(selection_text(sel_, *pane_), "");
}

TEST_F(SelectionModesTest, WordAndLineSnapToTheTextAroundThePointer) {
  // "alphabetagamma" wraps at column 10 onto the next row.
  pane_->feed("x alphabetagamma y\r\nsecond line\r\n");
  // A word over the wrap is taken whole, from either row.
  EXPECT_EQ(drag(SelectionMode::Word, at(4, 0), at(4, 0)), "alphabetagamma");
  sel_ = {};
  EXPECT_EQ(drag(SelectionMode::Word, at(1, 1), at(1, 1)), "alphabetagamma");
  sel_ = {};
  // Extending backwards above the origin: from the new word to the first word's end.
  start_selection(sel_, SelectionMode::Word, at(8, 2), *pane_);
  extend_selection(sel_, SelectionMode::Word, at(0, 0), *pane_);
  EXPECT_EQ(selection_text(sel_, *pane_), "x alphabetagamma y\nsecond line");
  sel_ = {};
  EXPECT_EQ(drag(SelectionMode::Line, at(2, 1), at(2, 1)), "x alphabetagamma y");
  sel_ = {};
  EXPECT_EQ(drag(SelectionMode::Line, at(2, 1), at(0, 2)), "x alphabetagamma y\nsecond line");
  // Before column 0 a word selection is that one position.
  const SelectionCoordinate before_zero{SelectionX::before_zero(), 0};
  const SelectionRange r = word_around(before_zero, *pane_);
  EXPECT_EQ(r.start, before_zero);
  EXPECT_EQ(r.end, before_zero);
}

TEST_F(SelectionModesTest, ZoneSnapsToTheSemanticZoneAroundThePointer) {
  // A prompt, the typed command and its output, marked by the shell.
  pane_->feed("\x1b]133;A\a$ \x1b]133;B\als -l\r\n\x1b]133;C\afile1\r\nfile2\r\n\x1b]133;A\a$ ");
  EXPECT_EQ(drag(SelectionMode::SemanticZone, at(3, 0), at(3, 0)), "ls -l");
  sel_ = {};
  EXPECT_EQ(drag(SelectionMode::SemanticZone, at(1, 2), at(1, 2)), "file1\nfile2");
  sel_ = {};
  EXPECT_EQ(drag(SelectionMode::SemanticZone, at(0, 0), at(0, 0)), "$");
  sel_ = {};
  // From the input zone to the output zone below it.
  EXPECT_EQ(drag(SelectionMode::SemanticZone, at(3, 0), at(0, 1)), "ls -l\nfile1\nfile2");
}

TEST(SelectionAutoScroll, ScrollsOneRowPastEitherEdge) {
  mux::RenderableDimensions dims;
  dims.viewport_rows = 24;
  dims.physical_top = 100;
  EXPECT_EQ(autoscroll_viewport(0, -3, 90, 90, dims), 89);
  EXPECT_EQ(autoscroll_viewport(0, 3, 90, 90, dims), std::nullopt);
  EXPECT_EQ(autoscroll_viewport(24, 0, 114, 90, dims), 91);
  EXPECT_EQ(autoscroll_viewport(24, 0, 124, std::nullopt, dims), 101);
  EXPECT_EQ(autoscroll_viewport(12, 0, 112, std::nullopt, dims), std::nullopt);
}

}  // namespace
}  // namespace gui::selection
