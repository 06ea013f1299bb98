/*
 * Checks content_size_at with a table of sizes, scales, dpis and increments, then with extreme
 * values. Each case gives the input in surface units and expects both the pixel dimensions and the
 * geometry that comes back in surface units.
 */
#include "window/wayland/content-size.h"

#include <gtest/gtest.h>

namespace window::wayland {
namespace {

struct Case {
  const char* what;
  std::int32_t width, height, scale;
  std::optional<double> dpi;
  std::optional<SizeIncrements> increments;
  Dimensions pixels;
  std::int32_t geometry_width, geometry_height;
};

TEST(ContentSizeTest, PixelsFollowTheScaleAndTheIncrementsTheDpiOnlyTheFont) {
  // Steps of 10 by 20 over a base of 5 by 7. For 108 by 30, 103 % 10 and 23 % 20 both leave 3,
  // giving 105 by 27. A width of 12 would fall to 5, so the minimum of 15 applies.
  const SizeIncrements steps{10, 20, 5, 7};
  // In the scale two case with increments, 101 by 67 becomes 202 by 134 pixels, fitted to 198 by
  // 129. The height then drops to 128, a multiple of the scale, and the geometry is 99 by 64.
  const Case cases[] = {
      {"scale two, no dpi", 800, 600, 2, std::nullopt, std::nullopt, {1600, 1200, 192}, 800, 600},
      {"dpi 192 at scale one keeps one pixel a unit", 820, 583, 1, 192.0, std::nullopt,
       {820, 583, 192}, 820, 583},
      {"dpi 144 at scale two keeps two pixels a unit", 801, 600, 2, 144.0, std::nullopt,
       {1602, 1200, 144}, 801, 600},
      {"increments take the base and whole steps", 108, 30, 1, std::nullopt, steps,
       {105, 27, 96}, 105, 27},
      {"never below the base and one step", 12, 30, 1, std::nullopt, steps, {15, 27, 96}, 15, 27},
      {"increments at dpi 144 keep the pixels on the steps", 200, 134, 1, 144.0,
       SizeIncrements{7, 9, 2, 3}, {198, 129, 144}, 198, 129},
      {"increments at scale two, then an even size", 101, 67, 2, std::nullopt,
       SizeIncrements{7, 9, 2, 3}, {198, 128, 192}, 99, 64},
      {"a zero step leaves the size", 108, 30, 1, std::nullopt, SizeIncrements{0, 20, 5, 7},
       {108, 30, 96}, 108, 30},
  };
  for (const Case& c : cases) {
    const ContentSize size = content_size_at(c.width, c.height, c.scale, c.dpi, c.increments);
    EXPECT_EQ(size.dimensions, c.pixels) << c.what << ": " << size.dimensions.pixel_width << "x"
                                         << size.dimensions.pixel_height << " at "
                                         << size.dimensions.dpi;
    EXPECT_EQ(size.width, c.geometry_width) << c.what;
    EXPECT_EQ(size.height, c.geometry_height) << c.what;
  }
}

TEST(ContentSizeTest, HugeSizesAndOddDpisSaturate) {
  // The doubled width saturates at 2147483647, which is odd, so rounding down to a multiple of two
  // takes one more pixel off.
  const ContentSize huge = content_size_at(2'100'000'000, 1, 2, 960.0, std::nullopt);
  EXPECT_EQ(huge.dimensions.pixel_width, 2'147'483'646u);
  // A negative dpi is clamped to 0 without touching the pixel size.
  const ContentSize negative = content_size_at(100, 100, 1, -5.0, std::nullopt);
  EXPECT_EQ(negative.dimensions.dpi, 0u);
  EXPECT_EQ(negative.dimensions.pixel_width, 100u);
}

}  // namespace
}  // namespace window::wayland
