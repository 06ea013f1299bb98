// The status timer is armed once per interval, whatever the number of title
// passes, and a huge interval saturates instead of overflowing.

#include "gui/lifecycle/status-schedule.h"

#include <gtest/gtest.h>

#include <limits>

namespace gui::lifecycle {
namespace {

using namespace std::chrono_literals;

TEST(StatusScheduleTest, RepeatedPassesWithinAnIntervalArmOneTimer) {
  const auto t0 = StatusClock::now();
  StatusSchedule schedule(t0);
  int armed = 0;
  for (auto t = t0; t < t0 + 1000ms; t += 100ms) armed += schedule.arm(t, 1000).has_value();
  EXPECT_EQ(armed, 1);
  EXPECT_EQ(schedule.next(), t0 + 1000ms);
  // Once it fired, the next pass arms the next one.
  EXPECT_EQ(schedule.arm(t0 + 1000ms, 1000), t0 + 2000ms);
}

TEST(StatusScheduleTest, AHugeIntervalSaturates) {
  const auto now = StatusClock::now();
  EXPECT_EQ(saturating_deadline(now, std::numeric_limits<std::uint64_t>::max()),
            StatusClock::time_point::max());
  EXPECT_EQ(saturating_deadline(now, 1500), now + 1500ms);
  StatusSchedule schedule(now);
  EXPECT_TRUE(schedule.arm(now, std::numeric_limits<std::uint64_t>::max()).has_value());
  EXPECT_FALSE(schedule.arm(now + 24h * 365, 1000).has_value());
}

}  // namespace
}  // namespace gui::lifecycle
