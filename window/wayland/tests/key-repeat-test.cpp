// The arithmetic of key repeat, on made-up times.

#include <gtest/gtest.h>

#include "window/wayland/key-repeat.h"

namespace window::wayland {
namespace {

using std::chrono::milliseconds;

TEST(KeyRepeatTimingTest, TheRateGivesTheInterval) {
  struct Case {
    std::int32_t rate;
    std::optional<milliseconds> interval;
  };
  const Case cases[] = {
      {0, std::nullopt}, {-3, std::nullopt}, {1, milliseconds(1000)},
      {30, milliseconds(33)}, {1000, milliseconds(1)},
      // Faster than once a millisecond cannot be waited for.
      {5000, milliseconds(1)},
  };
  for (const Case& c : cases) {
    auto timing = RepeatTiming::from_info(c.rate, 600);
    ASSERT_EQ(timing.has_value(), c.interval.has_value()) << c.rate;
    if (!timing) continue;
    EXPECT_EQ(timing->interval, *c.interval) << c.rate;
    EXPECT_EQ(timing->delay, milliseconds(600));
  }
}

TEST(KeyRepeatTimingTest, ALateWakeUpStandsForTheRepeatsItMissed) {
  const auto timing = *RepeatTiming::from_info(25, 400);  // every 40 ms after 400 ms
  struct Case {
    milliseconds elapsed;
    bool first;
    std::uint16_t count;
  };
  const Case cases[] = {
      {milliseconds(400), true, 1},   // on time after the delay
      {milliseconds(439), true, 1},
      {milliseconds(480), true, 3},   // two intervals late
      {milliseconds(40), false, 1},   // on time after a repeat
      {milliseconds(79), false, 1},
      {milliseconds(120), false, 3},  // the machine stalled for two repeats
      {milliseconds(0), false, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(timing.repeat_count(c.elapsed, c.first), c.count)
        << c.elapsed.count() << " ms, first " << c.first;
  }
  EXPECT_EQ(timing.repeat_count(std::chrono::hours(10), false), 65535);
}

TEST(KeyRepeatTimingTest, TheRepeatedEventCarriesItsCount) {
  input_types::KeyEvent key;
  key.key = input_types::KeyCode::Char('x');
  auto repeated = repeat_event(key, 3);
  ASSERT_TRUE(std::holds_alternative<input_types::KeyEvent>(repeated));
  EXPECT_EQ(std::get<input_types::KeyEvent>(repeated).repeat_count, 3);
  EXPECT_EQ(std::get<input_types::KeyEvent>(repeated).key, input_types::KeyCode::Char('x'));

  input_types::RawKeyEvent raw;
  auto raw_repeated = repeat_event(raw, 2);
  ASSERT_TRUE(std::holds_alternative<input_types::RawKeyEvent>(raw_repeated));
  EXPECT_EQ(std::get<input_types::RawKeyEvent>(raw_repeated).repeat_count, 2);
  // The copy shares the held event's handled flag.
  std::get<input_types::RawKeyEvent>(raw_repeated).set_handled();
  EXPECT_TRUE(raw.handled.is_handled());
}

}  // namespace
}  // namespace window::wayland
