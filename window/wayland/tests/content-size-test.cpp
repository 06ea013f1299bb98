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

TEST(ContentSizeTest, PixelsFollowTheDpiTheScaleAndTheIncrements) {
  const SizeIncrements steps{10, 20, 5, 7};
  const Case cases[] = {
      {"scale two, no dpi", 800, 600, 2, std::nullopt, std::nullopt, {1600, 1200, 192}, 800, 600},
      {"dpi 144 rounds up", 801, 600, 1, 144.0, std::nullopt, {1202, 900, 144}, 802, 600},
      {"dpi 144 at scale two keeps an even size", 801, 600, 2, 144.0, std::nullopt,
       {1202, 900, 144}, 802, 600},
      {"dpi 144 at scale two takes an odd size down", 802, 600, 2, 144.0, std::nullopt,
       {1202, 900, 144}, 802, 600},
      {"increments take the base and whole steps", 108, 30, 1, std::nullopt, steps,
       {105, 27, 96}, 105, 27},
      {"never below the base and one step", 12, 30, 1, std::nullopt, steps, {15, 27, 96}, 15, 27},
      {"increments at dpi 144 keep the pixels on the steps", 200, 134, 1, 144.0,
       SizeIncrements{7, 9, 2, 3}, {296, 201, 144}, 198, 134},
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
  const ContentSize huge = content_size_at(2'000'000'000, 1, 1, 960.0, std::nullopt);
  EXPECT_EQ(huge.dimensions.pixel_width, 2'147'483'647u);
  const ContentSize negative = content_size_at(100, 100, 1, -5.0, std::nullopt);
  EXPECT_EQ(negative.dimensions.dpi, 0u);
  EXPECT_EQ(negative.dimensions.pixel_width, 100u);
}

}  // namespace
}  // namespace window::wayland
