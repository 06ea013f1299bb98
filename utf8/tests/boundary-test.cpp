#include "utf8/boundary.h"

#include <gtest/gtest.h>

namespace utf8 {
namespace {

// "a", "é" (2 bytes), "€" (3 bytes), a stray continuation byte, "b".
constexpr std::string_view kText =
    "a\xc3\xa9\xe2\x82\xac\x80"
    "b";

TEST(Utf8Boundary, CharacterStartsAndBothEnds) {
  const bool expected[] = {true, true, false, true, false, false, false, true, true, false};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(is_char_boundary(kText, i), expected[i]) << i;
  }
}

TEST(Utf8Boundary, FloorAndCeil) {
  struct Case {
    std::size_t index;
    std::size_t floor;
    std::size_t ceil;
  };
  const Case cases[] = {
      {0, 0, 0}, {1, 1, 1}, {2, 1, 3},
      {4, 3, 7}, {5, 3, 7}, {6, 3, 7},  // the stray byte joins the character before it
      {7, 7, 7}, {8, 8, 8}, {20, 8, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(floor_char_boundary(kText, c.index), c.floor) << c.index;
    EXPECT_EQ(ceil_char_boundary(kText, c.index), c.ceil) << c.index;
  }
  EXPECT_EQ(floor_char_boundary("\x80\x80", 1), 0u);
}

TEST(Utf8Boundary, WithoutLastChar) {
  EXPECT_EQ(without_last_char(""), "");
  EXPECT_EQ(without_last_char("ab"), "a");
  EXPECT_EQ(without_last_char("a\xc3\xa9"), "a");
  EXPECT_EQ(without_last_char("\xe2\x82\xac"), "");
  EXPECT_EQ(without_last_char(kText.substr(0, 7)), "a\xc3\xa9");  // "€" and the stray byte after it
}

}  // namespace
}  // namespace utf8
