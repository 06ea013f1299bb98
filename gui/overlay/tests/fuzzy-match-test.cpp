#include "gui/overlay/fuzzy-match.h"

#include <gtest/gtest.h>

namespace gui::overlay {
namespace {

TEST(FuzzyPattern, TermsAndMarkers) {
  struct Case {
    std::string_view pattern, text;
    bool matches;
  };
  const Case cases[] = {
      {"nt", "New Tab", true},
      {"tn", "New Tab", false},
      {"NEW", "new tab", true},
      {"new tab", "New Tab (local)", true},
      {"new zebra", "New Tab (local)", false},
      {"'ew t", "New Tab", true},
      {"'wt", "New Tab", false},
      {"^new", "New Tab", true},
      {"^tab", "New Tab", false},
      {"tab$", "New Tab", true},
      {"new$", "New Tab", false},
      {"!zsh", "New Tab", true},
      {"!tab", "New Tab", false},
      {"\\!", "Wow!", true},
      {"ﬁ", "file", true},  // compatibility normalisation
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FuzzyPattern(c.pattern).score(c.text).has_value(), c.matches)
        << c.pattern << " in " << c.text;
  }
}

TEST(FuzzyFilter, BetterMatchesFirstAndTiesKeepTheirOrder) {
  const std::vector<std::string_view> texts{"spawn window", "split vertical", "Show Launcher",
                                            "split horizontal"};
  const auto order = fuzzy_filter("split", texts);
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0], 1u);
  EXPECT_EQ(order[1], 3u);
  const auto consecutive = fuzzy_filter("sh", texts);
  ASSERT_FALSE(consecutive.empty());
  EXPECT_EQ(consecutive[0], 2u) << "a match at word starts wins over scattered letters";
}

}  // namespace
}  // namespace gui::overlay
