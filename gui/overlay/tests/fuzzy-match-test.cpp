#include "gui/overlay/fuzzy-match.h"
#include "gui/overlay/parallel-match.h"

#include <fmt/format.h>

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
      {"strasse", "STRAẞE", true},  // full case folding outside ASCII
      {"école", "ÉCOLE", true},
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

TEST(ParallelMatch, JoinsTheRangesAsOneInOrderPass) {
  // Long enough to be cut into ranges on the pool.
  std::vector<std::string> texts;
  for (int i = 0; i < 40000; ++i) texts.push_back(fmt::format("entry {} {}", i, i % 7 == 0 ? "split" : "other"));
  const FuzzyPattern pattern("splt");
  struct Hit {
    std::size_t index;
    std::uint32_t score;
  };
  const auto hits = parallel_match<Hit>(texts.size(), [&](std::size_t i, FuzzyScratch& scratch) -> std::optional<Hit> {
    if (auto s = pattern.score_unsigned(texts[i], scratch)) return Hit{i, *s};
    return std::nullopt;
  });
  ASSERT_GT(match_range_count(texts.size()), 1u);
  std::vector<std::size_t> want;
  for (std::size_t i = 0; i < texts.size(); i += 7) want.push_back(i);
  std::vector<std::size_t> got;
  for (const Hit& h : hits) got.push_back(h.index);
  EXPECT_EQ(got, want);
}

TEST(FuzzyPattern, UnsignedScoresOrderAsTheSignedOnes) {
  const FuzzyPattern pattern("abc");
  FuzzyScratch scratch;
  const auto close = pattern.score_unsigned("abc", scratch);
  const auto far = pattern.score_unsigned("a-----b-----c", scratch);
  ASSERT_TRUE(close && far);
  EXPECT_GT(*close, *far);
  EXPECT_LT(*close, 0xffffffffu) << "the top value is kept for exact hits";
}

}  // namespace
}  // namespace gui::overlay
