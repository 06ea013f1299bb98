// The text an overlay copies: wrapped rows joined, logical lines split by
// one newline, trailing blanks of a logical line dropped, block columns.

#include <gtest/gtest.h>

#include "gui/overlay-host/overlay-selection-text.h"
#include "gui/overlay-host/tests/overlay-fixture.h"

namespace gui::overlay_host::testing {
namespace {

using selection::SelectionCoordinate;
using selection::SelectionRange;
using selection::SelectionX;

SelectionRange range(std::size_t sx, mux::StableRowIndex sy, std::size_t ex, mux::StableRowIndex ey) {
  return {{SelectionX::at(sx), sy}, {SelectionX::at(ex), ey}};
}

TEST(OverlaySelectionTextTest, JoinsWrappedRowsAndTrimsLogicalLineEnds) {
  auto pane = SearchablePane::create(6, 10);
  // Row 0 wraps into row 1; row 2 ends in blanks; row 3 is separate.
  pane->feed("0123456789abc\r\nend   \r\nlast");
  struct Case {
    const char* name;
    SelectionRange selected;
    bool rectangular;
    std::string want;
  };
  const Case cases[] = {
      {"wrapped rows join", range(5, 0, 2, 1), false, "56789abc"},
      {"lines split by one newline, blanks trimmed", range(0, 1, 9, 2), false, "abc\nend"},
      {"ends in either order", range(3, 3, 0, 2), false, "end\nlast"},
      {"block takes the same columns of each row", range(1, 2, 2, 3), true, "nd\nas"},
      {"one cell", range(2, 3, 2, 3), false, "s"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(overlay_selection_text(*pane, c.selected, c.rectangular), c.want) << c.name;
  }
}

}  // namespace
}  // namespace gui::overlay_host::testing
