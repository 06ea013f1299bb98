// Styled status text as cells: the pen, the first line end, wide cells.

#include <gtest/gtest.h>

#include "gui/tab-bar/status-text.h"

namespace gui::tab_bar {
namespace {

TEST(ParseStatusText, WideGraphemesTakeTwoCellsAndALineEndStopsTheText) {
  cell::CellAttributes base;
  base.set_italic(true);
  // Bold begins after the wide character, so b alone carries it, while the italic of `base` also
  // reaches the wide cell's second half.
  const CellRow row = status_text_row("a\u4e2d\x1b[1mb\nhidden", base);
  // One column for a, two for the wide character and one for b make 4.
  ASSERT_EQ(row.size(), 4u);
  EXPECT_EQ(row[0].str(), "a");
  EXPECT_EQ(row[1].str(), "\u4e2d");
  EXPECT_EQ(row[2].str(), " ");  // the continuation of the wide cell
  EXPECT_TRUE(row[2].attrs().italic());
  EXPECT_EQ(row[3].str(), "b");
  EXPECT_EQ(row[3].attrs().intensity(), cell::Intensity::Bold);
  const surface::Line line = parse_status_text("a\u4e2d\x1b[1mb\nhidden", base);
  EXPECT_EQ(line.len(), 4u);
  // As a string the wide character stands once, without the blank of its second column.
  EXPECT_EQ(std::string(line.as_str().view()), "a\u4e2db");
}

TEST(ParseStatusText, DefaultColoursAreTheCallersAndOtherSequencesVanish) {
  cell::CellAttributes base;
  base.set_background(cell::ColorAttribute::palette(4));
  // 41 selects palette colour 1 and 49 returns to the 4 of `base`; the title and erase sequences
  // leave no cells.
  const CellRow row = status_text_row("\x1b[41mx\x1b[49my\x1b]0;title\x07z\x1b[2J", base);
  ASSERT_EQ(row.size(), 3u);
  EXPECT_EQ(row[0].attrs().background(), cell::ColorAttribute::palette(1));
  EXPECT_EQ(row[1].attrs().background(), cell::ColorAttribute::palette(4));
  EXPECT_EQ(row[2].str(), "z");
}

}  // namespace
}  // namespace gui::tab_bar
