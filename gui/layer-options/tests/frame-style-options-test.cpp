// The look of the window layer's own frame from `window_frame`: colours as
// given, and the title font from the frame's `font` or, without one, Roboto
// Bold before the families of `font`.

#include <gtest/gtest.h>

#include "gui/layer-options/frame-style-options.h"

namespace gui::layer_options {
namespace {

config::FontAttributes family(std::string name) {
  config::FontAttributes a;
  a.family = std::move(name);
  return a;
}

TEST(FrameStyleOptionsTest, TheDefaultsGiveRobotoBoldAt12PointsBeforeTheFontOption) {
  config::Config config;
  config.font.font = {family("JetBrains Mono")};
  const window::WindowFrameStyle style = frame_style_from(config);
  EXPECT_EQ(style.font_families, (std::vector<std::string>{"Roboto", "JetBrains Mono"}));
  EXPECT_EQ(style.font_weight, 700);
  EXPECT_FALSE(style.font_italic);
  EXPECT_EQ(style.font_size_points, 12.0);
  // The schema's defaults are the window layer's.
  EXPECT_EQ(style.active_titlebar_bg, (window::FrameColor{0.2f, 0.2f, 0.2f, 1.0f}));
  EXPECT_EQ(style.button_hover_bg, window::WindowFrameStyle{}.button_hover_bg);
}

TEST(FrameStyleOptionsTest, TheFramesOwnFontSizeAndColoursAreTaken) {
  config::Config config;
  config::TextStyle font;
  config::FontAttributes first = family("DejaVu Serif");
  first.weight = config::FontWeight::kLight;
  first.style = config::FontStyle::Italic;
  font.font = {first, family("Noto Sans")};
  config.window_frame.font = font;
  config.window_frame.font_size = 15.5;
  config.window_frame.inactive_titlebar_fg = config::RgbaColor{{1.0f, 0.5f, 0.0f, 0.25f}};
  const window::WindowFrameStyle style = frame_style_from(config);
  EXPECT_EQ(style.font_families, (std::vector<std::string>{"DejaVu Serif", "Noto Sans"}));
  EXPECT_EQ(style.font_weight, 300);
  EXPECT_TRUE(style.font_italic);
  EXPECT_EQ(style.font_size_points, 15.5);
  EXPECT_EQ(style.inactive_titlebar_fg, (window::FrameColor{1.0f, 0.5f, 0.0f, 0.25f}));
}

}  // namespace
}  // namespace gui::layer_options
