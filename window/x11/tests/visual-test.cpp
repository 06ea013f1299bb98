/*
 * Checks choose_visual on depth lists built by hand, so no X server is needed. The winner is the
 * first true colour visual of the deepest suitable depth, 32 before 24, and an error comes back
 * when neither has one.
 */
#include "window/x11/visual.h"

#include <gtest/gtest.h>

namespace window::x11 {
namespace {

xcb_visualtype_t visual(std::uint32_t id, std::uint8_t cls = XCB_VISUAL_CLASS_TRUE_COLOR,
                        std::uint8_t bits = 8) {
  // Zeroed first, so the fields a test does not set have fixed values.
  xcb_visualtype_t v{};
  v.visual_id = id;
  v._class = cls;
  v.bits_per_rgb_value = bits;
  return v;
}

TEST(ChooseVisual, DeepestTrueColourFirstInServerOrder) {
  const std::vector<DepthVisuals> depths = {
      {24, {visual(0x21), visual(0x22)}},
      {32, {}},  // a depth without visuals is skipped
      {32, {visual(0x30, XCB_VISUAL_CLASS_DIRECT_COLOR), visual(0x31), visual(0x32)}},
      {16, {visual(0x40)}},
  };
  auto chosen = choose_visual(depths);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->depth, 32);
  EXPECT_EQ(chosen->visual.visual_id, 0x31u);

  auto only24 = choose_visual(std::vector<DepthVisuals>{{24, {visual(0x21)}}});
  ASSERT_TRUE(only24.has_value());
  EXPECT_EQ(only24->depth, 24);
}

TEST(ChooseVisual, NoSuitableVisual) {
  // 0x21 fails for its 6 bits per channel, 0x22 for its depth of 16.
  const std::vector<DepthVisuals> depths = {{24, {visual(0x21, XCB_VISUAL_CLASS_TRUE_COLOR, 6)}},
                                            {16, {visual(0x22)}}};
  auto chosen = choose_visual(depths);
  ASSERT_FALSE(chosen.has_value());
  EXPECT_EQ(chosen.error().to_string(), "no suitable visuals of depth 24 or 32 are available");
}

}  // namespace
}  // namespace window::x11
