/*
 * Checks the values, the frame times and the state changes of a fade cycle without waiting for
 * real time. Each test takes one clock reading as its origin and passes computed instants to
 * `intensity`. Most cycles have halves of one second, so offsets below 1000 ms fall in the fade-in
 * and those from 1000 up to 2000 ms in the fade-out.
 */
#include "gui/animation/color-ease.h"

#include <gtest/gtest.h>

namespace gui::animation {
namespace {

using config::EasingFunction;
using Kind = EasingFunction::Kind;
using std::chrono::milliseconds;

// The constructor uses `start` just for last_render; without the assignment the cycle would be
// idle.
ColorEase ease(Kind in, Kind out, Instant start) {
  ColorEase e(1.0f, EasingFunction::of(in), 1.0f, EasingFunction::of(out), start);
  e.start = start;
  return e;
}

TEST(ColorEase, CurveValues) {
  const Instant t0 = Clock::now();
  struct Case {
    Kind in, out;
    int at_ms;
    float expected;
  };
  // At 1500 ms the fade-out is half done, giving 1 - 0.5. A constant curve evaluates to 0, which
  // shows as 0 while fading in and as 1 - 0 = 1 while fading out.
  const Case cases[] = {
      {Kind::Linear, Kind::Linear, 500, 0.5f},   // halfway in
      {Kind::Linear, Kind::Linear, 1500, 0.5f},  // halfway out
      {Kind::Constant, Kind::Constant, 200, 0.0f},
      {Kind::Constant, Kind::Constant, 1200, 1.0f},
      {Kind::EaseIn, Kind::Linear, 0, 0.42f},  // the polynomial starts at p0
  };
  for (const Case& c : cases) {
    ColorEase e = ease(c.in, c.out, t0);
    auto v = e.intensity(t0 + milliseconds(c.at_ms), 10);
    ASSERT_TRUE(v) << c.at_ms;
    EXPECT_NEAR(v->intensity, c.expected, 1e-5) << c.at_ms;
  }
}

TEST(ColorEase, IdleAndEndOfCycle) {
  const Instant t0 = Clock::now();
  ColorEase idle(1.0f, EasingFunction(), 1.0f, EasingFunction(), t0);
  EXPECT_FALSE(idle.intensity(t0, 10));

  ColorEase e = ease(Kind::Linear, Kind::Linear, t0);
  // The end is exclusive: at 2000 ms the fade-out progress is exactly 1, so the cycle ends and
  // clears `start`, and the later call finds it idle.
  EXPECT_FALSE(e.intensity(t0 + milliseconds(2000), 10));
  EXPECT_FALSE(e.start);
  EXPECT_FALSE(e.intensity(t0 + milliseconds(2001), 10));
}

TEST(ColorEase, FramePacing) {
  const Instant t0 = Clock::now();
  const Instant now = t0 + milliseconds(1234);
  // A render less than a frame (100 ms at 10 fps) ago: a whole frame on.
  ColorEase recent = ease(Kind::Linear, Kind::Linear, t0);
  recent.last_render = now - milliseconds(50);
  EXPECT_EQ(recent.intensity(now, 10)->next_frame, now + milliseconds(100));
  // Otherwise the rest of the frame (1234 mod 100).
  ColorEase old = ease(Kind::Linear, Kind::Linear, t0);
  old.last_render = now - milliseconds(500);
  EXPECT_EQ(old.intensity(now, 10)->next_frame, now + milliseconds(34));
  EXPECT_EQ(old.last_render, now);
  // Constant curves (and 1 fps) wake at the end of the phase.
  ColorEase steady = ease(Kind::Constant, Kind::Constant, t0);
  // 300 ms lies in the fade-in, which ends at 1000; 1234 ms lies in the fade-out, which ends at
  // 2000.
  EXPECT_EQ(steady.intensity(t0 + milliseconds(300), 10)->next_frame, t0 + milliseconds(1000));
  EXPECT_EQ(steady.intensity(now, 10)->next_frame, t0 + milliseconds(2000));
  ColorEase one_fps = ease(Kind::Linear, Kind::Linear, t0);
  EXPECT_EQ(one_fps.intensity(now, 1)->next_frame, t0 + milliseconds(2000));
}

// A rate that is not a whole number of seconds shows that the remainder of 250 ms is kept, and in
// both halves.
TEST(ColorEase, FromRateSplitsMilliseconds) {
  const ColorEase e = ColorEase::from_rate(1250, EasingFunction(), EasingFunction(), Clock::now());
  EXPECT_FLOAT_EQ(e.in_duration, 1.25f);
  EXPECT_FLOAT_EQ(e.out_duration, 1.25f);
  EXPECT_FALSE(e.start);
}

}  // namespace
}  // namespace gui::animation
