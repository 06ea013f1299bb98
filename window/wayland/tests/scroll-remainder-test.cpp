// Fractional scrolling adds up to whole wheel steps.

#include <cmath>

#include <gtest/gtest.h>

#include "window/wayland/scroll-remainder.h"

namespace window::wayland {
namespace {

TEST(ScrollRemainderTest, SmallScrollsAddUpAndATurnStartsOver) {
  ScrollRemainder axis;
  EXPECT_EQ(axis.add(0.4, 1), 0);
  EXPECT_EQ(axis.add(0.4, 1), 0);
  EXPECT_EQ(axis.add(0.4, 1), -1);  // 1.2: one step down, 0.2 kept
  EXPECT_NEAR(axis.remainder(), 0.2, 1e-9);
  // The other way: the 0.2 is dropped, not subtracted.
  EXPECT_EQ(axis.add(-0.9, 1), 0);
  EXPECT_NEAR(axis.remainder(), -0.9, 1e-9);
  EXPECT_EQ(axis.add(-0.2, 1), 1);
}

TEST(ScrollRemainderTest, TheFactorScalesAndHugeAmountsAreClamped) {
  ScrollRemainder axis;
  EXPECT_EQ(axis.add(10, 2), -20);
  EXPECT_EQ(axis.add(1e9, 1), -32768);
  EXPECT_EQ(axis.add(-1e9, 1), 32767);
  EXPECT_EQ(axis.add(std::nan(""), 1), 0);
  EXPECT_EQ(axis.add(1.5, 1), -1);
}

}  // namespace
}  // namespace window::wayland
