// The selection word test against the default boundary and others.

#include "gui/selection/word-char.h"

#include <gtest/gtest.h>

#include "config/schema/config.h"

namespace gui::selection {
namespace {

TEST(SelectionWordChar, DefaultBoundary) {
  const std::string boundary{config::kDefaultSelectionWordBoundary};
  const std::vector<std::pair<std::string, bool>> cases = {
      {"a", true},      {" ", false},         {"(", false}, {"\t", false}, {"`", false},
      {"'", false},     {"\"", false},        {".", true},  {"/", true},   {"-", true},
      {"", false},      {"e\u0301", true},    {"\u00e9", true},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(is_selection_word_char(text, boundary), expected) << "'" << text << "'";
  }
}

TEST(SelectionWordChar, OtherBoundaries) {
  // A cluster is a word cell even when its first character is a boundary.
  EXPECT_TRUE(is_selection_word_char("e\u0301", "e"));
  EXPECT_FALSE(is_selection_word_char("e", "e"));
  // No boundary: every cell with text is a word cell.
  EXPECT_TRUE(is_selection_word_char(" ", ""));
  EXPECT_FALSE(is_selection_word_char("", ""));
  // Only "/" ends words.
  EXPECT_FALSE(is_selection_word_char("/", "/"));
  EXPECT_TRUE(is_selection_word_char(" ", "/"));
}

TEST(SelectionWordChar, CurrentConfigurationDefault) {
  EXPECT_TRUE(is_selection_word_char("x"));
  EXPECT_FALSE(is_selection_word_char("["));
  EXPECT_TRUE(is_selection_word_char("[x"));
}

}  // namespace
}  // namespace gui::selection
