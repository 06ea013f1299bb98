// Fades of one second each way, evaluated at chosen instants.

#include <gtest/gtest.h>

#include "gui/color-ease/color-ease.h"

namespace gui::color_ease {
namespace {

using namespace std::chrono_literals;
using Kind = config::EasingFunction::Kind;

const Instant t0 = Instant() + 1000s;

ColorEase running(Kind in, Kind out) {
  auto ease = ColorEase::from_rate(1000, config::EasingFunction::of(in),
                                   config::EasingFunction::of(out), t0);
  ease.start = t0;
  return ease;
}

TEST(ColorEaseTest, IntensityAlongBothFades) {
  struct Case {
    const char* name;
    Kind in, out;
    std::chrono::milliseconds at;
    float expected;
  };
  const Case cases[] = {
      {"linear halfway in", Kind::Linear, Kind::Linear, 500ms, 0.5f},
      {"linear halfway out", Kind::Linear, Kind::Linear, 1500ms, 0.5f},
      // Read at the nearest tick of 10 frames a second.
      {"linear just after a tick", Kind::Linear, Kind::Linear, 512ms, 0.5f},
      {"linear just before a tick", Kind::Linear, Kind::Linear, 1488ms, 0.5f},
      {"linear near the end of the fade-in", Kind::Linear, Kind::Linear, 990ms, 1.0f},
      {"constant while fading in", Kind::Constant, Kind::Constant, 300ms, 0.0f},
      {"constant while fading out", Kind::Constant, Kind::Constant, 1300ms, 1.0f},
      // The polynomial starts at its first number, not at 0.
      {"ease-in at its start", Kind::EaseIn, Kind::Linear, 0ms, 0.42f},
  };
  for (const Case& c : cases) {
    auto ease = running(c.in, c.out);
    auto step = ease.intensity(t0 + c.at, 10);
    ASSERT_TRUE(step.has_value()) << c.name;
    EXPECT_NEAR(step->intensity, c.expected, 1e-5) << c.name;
  }
}

TEST(ColorEaseTest, TheCycleEndsIdle) {
  auto ease = running(Kind::Linear, Kind::Linear);
  EXPECT_FALSE(ease.intensity(t0 + 2000ms, 10).has_value());
  EXPECT_FALSE(ease.start.has_value());
  EXPECT_FALSE(ease.intensity(t0 + 2100ms, 10).has_value());

  ColorEase idle = ColorEase::from_rate(500, {}, {}, t0);
  EXPECT_FALSE(idle.intensity(t0, 10).has_value());
}

TEST(ColorEaseTest, NextFrameFollowsTheFrameRate) {
  const Instant now = t0 + 1234ms;
  {
    // Rendered 50 ms ago: a whole frame of 100 ms from now.
    auto ease = running(Kind::Linear, Kind::Linear);
    ease.last_render = now - 50ms;
    EXPECT_EQ(ease.intensity(now, 10)->next_frame, now + 100ms);
    EXPECT_EQ(ease.last_render, now);
  }
  {
    // Rendered long ago: the rest of the frame, 100 - 1234 mod 100 = 66 ms,
    // on the next tick.
    auto ease = running(Kind::Linear, Kind::Linear);
    ease.last_render = now - 500ms;
    EXPECT_EQ(ease.intensity(now, 10)->next_frame, now + 66ms);
  }
  {
    // A blinking cursor left alone makes ten frames a second: after the
    // first, at 1234 ms, they follow the ticks 1300, 1400, ... 1800 ms, each
    // drawn a millisecond late as timers are.
    auto ease = running(Kind::Linear, Kind::Linear);
    ease.last_render = now - 500ms;
    Instant at = now;
    int frames = 0;
    while (at < now + 600ms) {
      auto step = ease.intensity(at, 10);
      ASSERT_TRUE(step.has_value());
      at = step->next_frame + 1ms;
      ++frames;
    }
    EXPECT_EQ(frames, 7);
  }
  {
    // Constant curves only change at the phase ends.
    auto ease = running(Kind::Constant, Kind::Constant);
    EXPECT_EQ(ease.intensity(t0 + 300ms, 10)->next_frame, t0 + 1000ms);
    EXPECT_EQ(ease.intensity(now, 10)->next_frame, t0 + 2000ms);
  }
  {
    // 0 frames a second counts as 1: the phase ends, as for 1.
    auto ease = running(Kind::Linear, Kind::Linear);
    EXPECT_EQ(ease.intensity(t0 + 300ms, 0)->next_frame, t0 + 1000ms);
  }
}

// `cursor_blink_rate` and the text blink rates take any unsigned 64-bit
// number of milliseconds; the phase ends lie ahead of now, on the clock.
TEST(ColorEaseTest, AHugeRateFadesSoSlowlyThatTheNextFrameIsYearsAhead) {
  const Instant now = std::chrono::steady_clock::now();
  for (const std::uint64_t rate : {std::uint64_t{1} << 40, std::uint64_t{1} << 53, UINT64_MAX}) {
    auto ease = ColorEase::from_rate(rate, config::EasingFunction::of(Kind::Constant),
                                     config::EasingFunction::of(Kind::Constant), now);
    ease.start = now;
    const auto step = ease.intensity(now + 1h, 10);
    ASSERT_TRUE(step.has_value()) << rate;
    EXPECT_EQ(step->intensity, 0.0f) << rate;
    EXPECT_GT(step->next_frame, now + std::chrono::hours(24 * 365 * 30)) << rate;
    EXPECT_LT(step->next_frame, Instant::max() - std::chrono::hours(24 * 365 * 100)) << rate;
  }
}

}  // namespace
}  // namespace gui::color_ease
