/*
 * Pins the fade arithmetic of visual_bell_intensity and who may clear the bell's start. Each test
 * passes a fixed `now` and a start set back from it, so no real time has to pass.
 */
#include "gui/cell-colors/visual-bell.h"

#include <gtest/gtest.h>

namespace gui::cell_colors {
namespace {

using config::VisualBellTarget;
using std::chrono::milliseconds;

// Both fades last 100 ms, so the whole bell lasts 200 ms: 150 ms is halfway through the fade-out
// and 250 ms is past the end.
config::VisualBell bell(VisualBellTarget target) {
  config::VisualBell b;
  b.fade_in_duration_ms = 100;
  b.fade_out_duration_ms = 100;
  b.fade_in_function = config::EasingFunction();
  b.fade_out_function = config::EasingFunction();
  b.target = target;
  return b;
}

TEST(VisualBellIntensity, FadesThenClearsTheStart) {
  const repaint::Instant now = repaint::Clock::now();
  repaint::NextFrameDeadline deadline;
  std::optional<repaint::Instant> start = now - milliseconds(150);
  auto i = visual_bell_intensity(start, bell(VisualBellTarget::BackgroundColor),
                                 VisualBellTarget::BackgroundColor, 10, deadline, now);
  ASSERT_TRUE(i);
  EXPECT_NEAR(*i, 0.5f, 1e-4);  // halfway out of a linear fade
  EXPECT_TRUE(deadline.get());

  start = now - milliseconds(250);
  EXPECT_FALSE(visual_bell_intensity(start, bell(VisualBellTarget::BackgroundColor),
                                     VisualBellTarget::BackgroundColor, 10, deadline, now));
  EXPECT_FALSE(start);
}

TEST(VisualBellIntensity, OtherTargetIsLeftAlone) {
  const repaint::Instant now = repaint::Clock::now();
  repaint::NextFrameDeadline deadline;
  // The same 250 ms that clears the start in the test above; here the target differs, so both the
  // start and the deadline must stay untouched.
  std::optional<repaint::Instant> start = now - milliseconds(250);
  EXPECT_FALSE(visual_bell_intensity(start, bell(VisualBellTarget::BackgroundColor),
                                     VisualBellTarget::CursorColor, 10, deadline, now));
  EXPECT_TRUE(start);
  EXPECT_FALSE(deadline.get());
}

}  // namespace
}  // namespace gui::cell_colors
