// Presses, releases and motion on the frame as the requests they make.

#include "window/wayland-frame/frame-input.h"

#include <gtest/gtest.h>

namespace window::wayland_frame {
namespace {

using Kind = FrameAction::Kind;

// With the default metrics the bar spans y from -30 to 0 and the margin is 8 wide. Minimize covers
// x from 165 to 210, maximize 210 to 255 and close 255 to 300, which the positions below rely on.
const FrameLayout kLayout(300, 200, FrameMetrics{}, FrameCapabilities{}, true);

// Returns the press's request if it makes one, and then sends no release; otherwise the release 50
// ms later decides. Title and edge cases thus answer on the press, button cases on the release.
std::optional<FrameAction> click(FrameInput& input, double x, double y, std::uint32_t time = 1000,
                                 bool maximized = false) {
  input.motion(kLayout, x, y);
  auto pressed = input.button(kLayout, kLeftButton, true, time, maximized);
  if (pressed) return pressed;
  return input.button(kLayout, kLeftButton, false, time + 50, maximized);
}

TEST(FrameInputTest, EachPartsPressMakesItsRequest) {
  struct Case {
    const char* what;
    double x, y;
    bool maximized;
    std::optional<FrameAction> action;
  };
  const Case cases[] = {
      {"title", 100, -15, false, FrameAction{Kind::Move}},
      {"close", 270, -15, false, FrameAction{Kind::Close}},
      {"maximize", 230, -15, false, FrameAction{Kind::Maximize}},
      {"restore", 230, -15, true, FrameAction{Kind::Unmaximize}},
      {"minimize", 180, -15, false, FrameAction{Kind::Minimize}},
      {"bottom right", 305, 205, false, FrameAction{Kind::Resize, ResizeEdge::BottomRight}},
      {"left", -3, 100, false, FrameAction{Kind::Resize, ResizeEdge::Left}},
      {"content", 100, 100, false, std::nullopt},
  };
  for (const Case& c : cases) {
    // A fresh input for each case, so that no held button or earlier title press carries over.
    FrameInput input;
    EXPECT_EQ(click(input, c.x, c.y, 1000, c.maximized), c.action) << c.what;
  }
}

TEST(FrameInputTest, AButtonActsOnlyWhenReleasedOverIt) {
  FrameInput input;
  input.motion(kLayout, 270, -15);
  EXPECT_EQ(input.button(kLayout, kLeftButton, true, 10, false), std::nullopt);
  EXPECT_EQ(input.held(), FrameButton::Close);
  input.motion(kLayout, 100, -15);  // dragged off it
  // The press is still remembered here, but it only shows as held while the pointer is on its
  // button.
  EXPECT_EQ(input.held(), std::nullopt);
  EXPECT_EQ(input.button(kLayout, kLeftButton, false, 20, false), std::nullopt);
  // Pressed on close, released on maximize: neither.
  input.motion(kLayout, 270, -15);
  input.button(kLayout, kLeftButton, true, 30, false);
  input.motion(kLayout, 230, -15);
  EXPECT_EQ(input.button(kLayout, kLeftButton, false, 40, false), std::nullopt);
  // Leaving the frame forgets the press.
  input.motion(kLayout, 270, -15);
  input.button(kLayout, kLeftButton, true, 50, false);
  EXPECT_TRUE(input.leave());
  input.motion(kLayout, 270, -15);
  // The pointer is back over close, yet the release does nothing because leaving dropped the
  // press.
  EXPECT_EQ(input.button(kLayout, kLeftButton, false, 60, false), std::nullopt);
}

TEST(FrameInputTest, ASecondPressOnTheTitleSoonAfterTheFirstMaximizesOrRestores) {
  FrameInput input;
  EXPECT_EQ(click(input, 100, -15, 1000), FrameAction{Kind::Move});
  // 300 ms after the first press, within the 400 allowed.
  EXPECT_EQ(click(input, 100, -15, 1300), FrameAction{Kind::Maximize});
  // A third starts over.
  EXPECT_EQ(click(input, 100, -15, 1500, true), FrameAction{Kind::Move});
  // Exactly 400 ms after the press at 1500, the longest gap that still counts. That press could
  // start a pair because the one at 1300 had cleared the time.
  EXPECT_EQ(click(input, 100, -15, 1900, true), FrameAction{Kind::Unmaximize});
  // The pointer left in between (a move takes it away): two moves.
  EXPECT_EQ(click(input, 100, -15, 3000), FrameAction{Kind::Move});
  input.leave();
  // Only 100 ms apart, so it is the leave and not the time that makes this a move.
  EXPECT_EQ(click(input, 100, -15, 3100), FrameAction{Kind::Move});
  // Too slow: two moves.
  EXPECT_EQ(click(input, 100, -15, 5000), FrameAction{Kind::Move});
  // 401 ms, one more than the limit.
  EXPECT_EQ(click(input, 100, -15, 5401), FrameAction{Kind::Move});
}

TEST(FrameInputTest, TheSecondaryButtonOnTheTitleOpensTheWindowMenuAndOtherButtonsDoNothing) {
  FrameInput input;
  input.motion(kLayout, 120.7, -10.2);
  // The position is rounded down, not towards zero: -10.2 becomes -11, and 120.7 becomes 120.
  EXPECT_EQ(input.button(kLayout, kRightButton, true, 0, false),
            (FrameAction{Kind::ShowWindowMenu, ResizeEdge::None, 120, -11}));
  EXPECT_EQ(input.button(kLayout, kRightButton, false, 0, false), std::nullopt);
  input.motion(kLayout, 270, -15);
  // Over the close button the secondary button has no effect, as the menu belongs to the bare
  // title.
  EXPECT_EQ(input.button(kLayout, kRightButton, true, 0, false), std::nullopt);
  EXPECT_EQ(input.button(kLayout, 0x113, true, 0, false), std::nullopt);  // back
  // Neither of the other buttons may leave a press behind, even with the pointer on close.
  EXPECT_EQ(input.held(), std::nullopt);
}

TEST(FrameInputTest, MotionReportsOnlyChangesOfWhatIsHovered) {
  FrameInput input;
  EXPECT_TRUE(input.motion(kLayout, 100, -15));
  // Still the title: a hit compares by part and not by position, so moving within one part is no
  // change.
  EXPECT_FALSE(input.motion(kLayout, 120, -15));
  EXPECT_TRUE(input.motion(kLayout, 270, -15));
  EXPECT_EQ(input.hovered(), FrameHit::on(FrameButton::Close));
  EXPECT_TRUE(input.leave());
  // The first leave cleared everything, so a second has nothing to report.
  EXPECT_FALSE(input.leave());
}

}  // namespace
}  // namespace window::wayland_frame
