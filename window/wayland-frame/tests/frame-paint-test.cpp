// The title bar as drawn into memory: the configured colours where the
// background, the border line and the buttons are, the lit button under
// the pointer, the title's text in the middle and cut before the buttons,
// and twice the pixels at scale 2.

#include "window/wayland-frame/frame-paint.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace window::wayland_frame {
namespace {

struct Canvas {
  std::int32_t width, height, scale;
  std::vector<std::uint32_t> pixels;

  Canvas(const FrameLayout& layout, std::int32_t s)
      : width(layout.content_width() * s),
        height(layout.metrics().title_height * s),
        scale(s),
        pixels(static_cast<std::size_t>(width * height), 0xdeadbeef) {}

  // Red, green, blue of an opaque pixel.
  std::array<int, 3> at(std::int32_t x, std::int32_t y) const {
    const std::uint32_t p = pixels[static_cast<std::size_t>(y * width + x)];
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
            static_cast<int>(p & 0xff)};
  }
};

Canvas paint(const FrameLayout& layout, const WindowFrameStyle& style, const TitleBarLook& look,
             std::int32_t scale = 1) {
  Canvas c(layout, scale);
  paint_title_bar(reinterpret_cast<std::uint8_t*>(c.pixels.data()), c.width * 4, layout, scale,
                  style, look, *TitleFonts::shared());
  return c;
}

TitleBarLook look_of(std::string_view title, bool active = true,
                     std::optional<FrameButton> hovered = std::nullopt) {
  TitleBarLook look;
  look.title = title;
  look.active = active;
  look.hovered = hovered;
  return look;
}

const FrameLayout kPaintLayout(300, 200, FrameMetrics{}, FrameCapabilities{}, true);
constexpr std::array<int, 3> kBackground = {51, 51, 51};  // 0.2
constexpr std::array<int, 3> kBorder = {43, 32, 66};
constexpr std::array<int, 3> kHoverBackground = {31, 31, 31};

std::size_t bright_pixels(const Canvas& c, std::int32_t x0, std::int32_t x1, std::int32_t y0,
                          std::int32_t y1) {
  std::size_t n = 0;
  for (std::int32_t y = y0; y < y1; ++y) {
    for (std::int32_t x = x0; x < x1; ++x) {
      if (c.at(x, y)[0] > 150) ++n;
    }
  }
  return n;
}

TEST(FramePaintTest, TheBarTakesTheConfiguredColoursAndLightsTheHoveredButton) {
  const WindowFrameStyle style;
  const Canvas c = paint(kPaintLayout, style, look_of("", true, FrameButton::Close));
  EXPECT_EQ(c.at(5, 5), kBackground);
  EXPECT_EQ(c.at(150, 15), kBackground);
  EXPECT_EQ(c.at(5, 29), kBorder);
  EXPECT_EQ(c.at(270, 29), kBorder);  // under the buttons too
  EXPECT_EQ(c.at(258, 3), kHoverBackground);
  EXPECT_EQ(c.at(213, 3), kBackground);  // maximize, not lit: button_bg is 0.2 as well
  // The close button's cross meets in its middle, in the hover colour.
  EXPECT_GT(c.at(277, 14)[0], 150);
  EXPECT_GT(c.at(232, 9)[0], 150);        // the maximize square's top edge
  EXPECT_EQ(c.at(232, 14), kBackground);  // and its inside
  EXPECT_EQ(bright_pixels(c, 0, 160, 0, 30), 0U) << "no title, no text";
}

TEST(FramePaintTest, TheInactiveColoursAreUsedWithoutFocus) {
  WindowFrameStyle style;
  style.inactive_titlebar_bg = {1, 0, 0, 1};
  style.inactive_titlebar_border_bottom = {0, 0, 1, 1};
  const Canvas active = paint(kPaintLayout, style, look_of("", true));
  const Canvas inactive = paint(kPaintLayout, style, look_of("", false));
  EXPECT_EQ(active.at(5, 5), kBackground);
  EXPECT_EQ(inactive.at(5, 5), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(inactive.at(5, 29), (std::array<int, 3>{0, 0, 255}));
}

TEST(FramePaintTest, TheTitleIsCentredWhereItFitsAndCutBeforeTheButtons) {
  const WindowFrameStyle style;
  const FrameLayout wide(600, 200, FrameMetrics{}, FrameCapabilities{}, true);
  const Canvas centred = paint(wide, style, look_of("Terminal"));
  EXPECT_GT(bright_pixels(centred, 260, 340, 5, 25), 20U) << "no title text in the middle";
  EXPECT_EQ(bright_pixels(centred, 0, 240, 0, 30), 0U);
  EXPECT_EQ(bright_pixels(centred, 360, 465, 0, 30), 0U);

  // Centred on a 300-wide bar it would run into the buttons (from 165):
  // it moves left, into the room they leave.
  const Canvas moved = paint(kPaintLayout, style, look_of("Terminal"));
  EXPECT_GT(bright_pixels(moved, 10, 155, 5, 25), 20U);
  EXPECT_EQ(bright_pixels(moved, 155, 210, 0, 16), 0U);

  const Canvas long_title = paint(
      kPaintLayout, style, look_of("a title far too long to fit beside the buttons of this bar"));
  EXPECT_GT(bright_pixels(long_title, 10, 60, 5, 25), 20U) << "the long title starts at the left";
  // Above the minimize glyph's line, the minimize button holds no text.
  EXPECT_EQ(bright_pixels(long_title, 155, 210, 0, 16), 0U);
}

TEST(FramePaintTest, AtScaleTwoEverythingHasTwiceThePixels) {
  const WindowFrameStyle style;
  const Canvas c = paint(kPaintLayout, style, look_of("Terminal", true, FrameButton::Close), 2);
  ASSERT_EQ(c.width, 600);
  ASSERT_EQ(c.height, 60);
  EXPECT_EQ(c.at(10, 10), kBackground);
  EXPECT_EQ(c.at(10, 59), kBorder);
  EXPECT_EQ(c.at(10, 58), kBorder);
  EXPECT_EQ(c.at(516, 6), kHoverBackground);
  EXPECT_GT(bright_pixels(c, 220, 380, 10, 50), 80U);
}

}  // namespace
}  // namespace window::wayland_frame

// Fontconfig links a pattern to its values by offsets, not pointers, so the
// leak checker takes every pattern the font library still holds at exit
// for lost.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
