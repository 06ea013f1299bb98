// The row range of the screen text methods at the limits of stable rows,
// and trimming by the Unicode White_Space property.

#include "lua-api/mux/pane-text.h"

#include <gtest/gtest.h>

#include <limits>

namespace lua_api {
namespace {

constexpr auto kMin = std::numeric_limits<mux::StableRowIndex>::min();
constexpr auto kMax = std::numeric_limits<mux::StableRowIndex>::max();

TEST(ScreenRowRangeTest, EndsAtTheScreenBottomAndSaturates) {
  struct Case {
    mux::StableRowIndex physical_top;
    std::size_t viewport_rows;
    std::optional<std::size_t> rows;
    mux::StableRowIndex start, end;
  };
  const Case cases[] = {
      {100, 24, std::nullopt, 100, 124},
      {100, 24, 30, 94, 124},
      {100, 24, 0, 124, 124},
      {0, 24, 1000, -976, 24},
      {0, 24, std::numeric_limits<std::size_t>::max(), kMin, 24},
      {kMax - 10, 24, std::nullopt, kMax - 24, kMax},
      {kMin, 5, 10, kMin, kMin + 5},
  };
  for (const Case& c : cases) {
    mux::RenderableDimensions dimensions;
    dimensions.physical_top = c.physical_top;
    dimensions.viewport_rows = c.viewport_rows;
    const mux::RowRange range = screen_row_range(dimensions, c.rows);
    EXPECT_EQ(range.start, c.start) << c.physical_top << " " << c.rows.value_or(0);
    EXPECT_EQ(range.end, c.end) << c.physical_top << " " << c.rows.value_or(0);
  }
}

TEST(TrimWhiteSpaceEndTest, RemovesUnicodeWhiteSpaceOnlyAtTheEnd) {
  const std::pair<std::string, std::string> cases[] = {
      {"  a b \t\n", "  a b"},
      {"x\u00a0\u3000\u2003", "x"},
      {"x\u200b", "x\u200b"},  // zero width space is not White_Space
      {"   ", ""},
      {"é ", "é"},
      {"bad\xff ", "bad\xff"},
      {"", ""},
  };
  for (auto [text, expected] : cases) {
    trim_white_space_end(text);
    EXPECT_EQ(text, expected);
  }
}

}  // namespace
}  // namespace lua_api
