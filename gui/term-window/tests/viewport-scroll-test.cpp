// Where the scroll actions take a pane's view: line and page amounts at the
// limits of a row number, and the prompt search.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gui/term-window/viewport-scroll.h"

namespace gui::term_window {
namespace {

constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
constexpr auto kMax = std::numeric_limits<std::int64_t>::max();

TEST(ViewportScrollTest, LineAmountsSaturateAtTheLimitsOfARow) {
  EXPECT_EQ(line_scroll_target(100, -3), 97);
  EXPECT_EQ(line_scroll_target(100, kMax), kMax);
  EXPECT_EQ(line_scroll_target(-5, kMin), kMin);
  EXPECT_EQ(line_scroll_target(kMax, 1), kMax);
}

TEST(ViewportScrollTest, PageAmountsAreTruncatedAfterTheSumAndSaturate) {
  const struct {
    double amount;
    std::int64_t expected;
  } cases[] = {
      {-0.5, 87},  // 100 - 12.5 = 87.5
      {1.0, 125},
      {1e300, kMax},
      {-1e300, kMin},
      {std::numeric_limits<double>::infinity(), kMax},
      {-std::numeric_limits<double>::infinity(), kMin},
  };
  for (const auto& c : cases) EXPECT_EQ(page_scroll_target(100, c.amount, 25), c.expected) << c.amount;
  EXPECT_EQ(page_scroll_target(100, std::nan(""), 25), 0);
}

TEST(ViewportScrollTest, APromptJumpCountsFromTheBisectionIndexOfTheTopRow) {
  const std::vector<mux::StableRowIndex> prompts{10, 50, 90};
  const struct {
    mux::StableRowIndex top;
    std::int64_t amount;
    std::optional<mux::StableRowIndex> expected;
  } cases[] = {
      {60, -1, 50},
      {60, 1, std::nullopt},  // index 2 + 1 is past the end
      {60, 0, 90},
      {5, 1, 50},  // +1 skips the first prompt below
      {50, -1, 10},
      {50, 0, 50},
      {95, -2, 50},
      {60, kMin, 10},
      {60, kMax, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(prompt_scroll_target(prompts, c.top, c.amount), c.expected) << c.top << " " << c.amount;
  }
  EXPECT_EQ(prompt_scroll_target({}, 60, -1), std::nullopt);
}

}  // namespace
}  // namespace gui::term_window
