// The status-bar row at the edges of the row numbers.

#include "mux/overlay/overlay-lines.h"

#include <gtest/gtest.h>

#include <limits>

namespace mux::overlay {
namespace {

struct BarRowCase {
  StableRowIndex top;
  std::size_t rows;
  StableRowIndex expected;
};

TEST(StatusBarRowTest, BottomRowOfTheViewportSaturating) {
  constexpr StableRowIndex kMin = std::numeric_limits<StableRowIndex>::min();
  constexpr StableRowIndex kMax = std::numeric_limits<StableRowIndex>::max();
  // The expected values fit adding the row count with saturation and then taking one off: 100 + 24
  // - 1 is 123, while kMax - 1 + 5 stops at kMax and gives kMax - 1. From kMin with no rows, the
  // subtraction stops too.
  const BarRowCase cases[] = {
      {100, 24, 123},
      {0, 1, 0},
      {0, 0, -1},
      {kMin, 0, kMin},
      {kMin, 1, kMin},
      {kMax - 1, 5, kMax - 1},
      {0, std::numeric_limits<std::size_t>::max(), kMax - 1},
  };
  for (const BarRowCase& c : cases) {
    EXPECT_EQ(status_bar_row(c.top, c.rows), c.expected) << c.top << " + " << c.rows;
  }
}

}  // namespace
}  // namespace mux::overlay
