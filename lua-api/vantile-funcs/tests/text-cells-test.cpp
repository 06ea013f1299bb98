// Widths, padding and cutting on whole grapheme clusters: wide characters,
// combining marks and emoji sequences are kept or dropped as a whole.

#include "lua-api/vantile-funcs/text-cells.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <fmt/format.h>

namespace lua_api::vantile_funcs {
namespace {

// "e" with a combining acute accent: two code points, one cell.
const std::string kAccented = "e\u0301";
// Two ideographs, two cells each.
const std::string kWide = "\u4e2d\u6587";
// A family emoji joined with zero-width joiners: one cluster, two cells.
const std::string kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467";

TEST(TextCellsTest, MeasuresClusters) {
  const std::pair<std::string, std::size_t> cases[] = {
      {"", 0},
      {"abc", 3},
      {"\u4e2d", 2},
      {kWide, 4},
      {kAccented, 1},
      {kFamily, 2},
      {"\u00e9", 1},
      // Ambiguous-width characters count narrow here, whatever the configuration says.
      {"\u00b1", 1},
  };
  for (const auto& [text, width] : cases) EXPECT_EQ(column_width(text), width) << text;
}

TEST(TextCellsTest, PadsToTheWidth) {
  struct Case {
    std::string text;
    std::size_t width;
    std::string right;
    std::string left;
  };
  const Case cases[] = {
      {"ab", 5, "ab   ", "   ab"},
      {"abcdef", 3, "abcdef", "abcdef"},
      {"abc", 3, "abc", "abc"},
      {"", 2, "  ", "  "},
      {"\u4e2d", 3, "\u4e2d ", " \u4e2d"},
      {kAccented, 2, kAccented + " ", " " + kAccented},
      {"x", 0, "x", "x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pad_right(c.text, c.width), c.right) << c.text << " to " << c.width;
    EXPECT_EQ(pad_left(c.text, c.width), c.left) << c.text << " to " << c.width;
  }
}

TEST(TextCellsTest, RefusesPaddingBeyondTheLimit) {
  // The limit counts the spaces added, not the width asked for.
  EXPECT_EQ(pad_right("ab", kMaxPadding + 2)->size(), kMaxPadding + 2);
  for (std::size_t width : {kMaxPadding + 1, std::size_t(1) << 62, SIZE_MAX}) {
    const std::string expected =
        fmt::format("padding to {} cells exceeds the limit of 134217728 spaces", width);
    EXPECT_EQ(pad_left("", width).error().to_string(), expected);
    EXPECT_EQ(pad_right("", width).error().to_string(), expected);
  }
  // A text already wider than the width needs no padding at all.
  EXPECT_EQ(pad_right(std::string(10, 'x'), 3), std::string(10, 'x'));
}

TEST(TextCellsTest, CutsOnClusterBoundaries) {
  struct Case {
    std::string text;
    std::size_t max_width;
    std::string right;  // truncate_right keeps the start
    std::string left;   // truncate_left keeps the end
  };
  const Case cases[] = {
      {"abcdef", 3, "abc", "def"},
      {"abc", 2, "ab", "bc"},
      {"abc", 0, "", ""},
      {"abc", 10, "abc", "abc"},
      {"", 3, "", ""},
      {kWide, 3, "\u4e2d", "\u6587"},
      {kWide, 1, "", ""},
      {kAccented + "x", 1, kAccented, "x"},
      {"x" + kAccented, 1, "x", kAccented},
      {kFamily + "a", 1, "", "a"},
      // The walk stops at the first cluster that does not fit.
      {"a\u4e2db", 2, "a", "b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(truncate_right(c.text, c.max_width), c.right) << c.text << " to " << c.max_width;
    EXPECT_EQ(truncate_left(c.text, c.max_width), c.left) << c.text << " to " << c.max_width;
  }
}

}  // namespace
}  // namespace lua_api::vantile_funcs
