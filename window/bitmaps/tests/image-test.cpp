/*
 * Checks copying, clipping, resampling and line drawing on bitmaps small enough to work out by
 * hand. The copy test fills its source with numbered pixels, so a wrong offset shows up as a wrong
 * number, and expects zero wherever nothing was copied. Colours used for resizing and lines are
 * built from bytes with memcpy, which fixes their order in memory.
 */
#include "window/bitmaps/image.h"

#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace window::bitmaps {
namespace {

// Each pixel holds its own position, so a copy shows where it came from.
Image numbered(std::size_t w, std::size_t h) {
  Image image(w, h);
  for (std::size_t y = 0; y < h; ++y)
    for (std::size_t x = 0; x < w; ++x)
      image.pixel_mut(x, y) = static_cast<std::uint32_t>(1000 * y + x + 1);
  return image;
}

TEST(Image, WithRgba32KeepsTheBytesAndSkipsTheStride) {
  const std::vector<std::uint8_t> data = {1, 2,  3,  4,  5,  6,  7,  8,  99, 99,  // row 0 + padding
                                          9, 10, 11, 12, 13, 14, 15, 16, 99, 99};
  // A row has 8 bytes of pixels and the stride is 10, so row 1 starts at byte 10. A 99 in the
  // result would mean that padding was copied.
  const Image image = Image::with_rgba32(2, 2, 10, data);
  const auto bytes = image.pixel_bytes();
  ASSERT_EQ(bytes.size(), 16u);
  for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], i + 1);
}

TEST(Image, DrawImageClipsToBothBitmaps) {
  struct Case {
    const char* name;
    PixelPoint dest;
    std::optional<PixelRect> source;
    // Destination (x, y) to expected source (x, y); everything else stays 0.
    std::int64_t dx0, dy0, sx0, sy0, cols, rows;
  };
  // With a 10 × 10 source and an 8 × 8 destination, an origin of 5 leaves 8 - 5 = 3 columns and
  // one of -5 leaves 10 - 5 = 5. The source rectangle from 8 to 13 is cut at 10 and gives 2. Cases
  // with 0 columns expect an untouched destination.
  const Case cases[] = {
      {"overlap at (5, 5)", {5, 5}, std::nullopt, 5, 5, 0, 0, 3, 3},
      {"negative origin", {-5, -5}, std::nullopt, 0, 0, 5, 5, 5, 5},
      {"source rectangle", {1, 2}, PixelRect{3, 4, 2, 2}, 1, 2, 3, 4, 2, 2},
      {"source rectangle past the source", {0, 0}, PixelRect{8, 8, 5, 5}, 0, 0, 8, 8, 2, 2},
      {"far outside", {100, 0}, std::nullopt, 0, 0, 0, 0, 0, 0},
      {"huge origin saturates", {INT64_MAX, INT64_MAX}, std::nullopt, 0, 0, 0, 0, 0, 0},
  };
  const Image source = numbered(10, 10);
  for (const Case& c : cases) {
    Image dest(8, 8);
    dest.draw_image(c.dest, c.source, source);
    for (std::int64_t y = 0; y < 8; ++y) {
      for (std::int64_t x = 0; x < 8; ++x) {
        const bool inside = x >= c.dx0 && x < c.dx0 + c.cols && y >= c.dy0 && y < c.dy0 + c.rows;
        // The formula of numbered(), applied to the source position that belongs to (x, y).
        const std::uint32_t expected =
            inside
                ? static_cast<std::uint32_t>(1000 * (c.sy0 + y - c.dy0) + (c.sx0 + x - c.dx0) + 1)
                : 0;
        ASSERT_EQ(dest.pixel_mut(x, y), expected) << c.name << " at " << x << "," << y;
      }
    }
  }
}

TEST(Image, ClearRectIsClipped) {
  Image image(4, 4);
  // Columns 2 to 11 are cut to 2 and 3, and rows -1 and 0 to row 0, so both a negative start and
  // an end past the edge are covered.
  image.clear_rect({2, -1, 10, 2}, 7);
  for (std::size_t y = 0; y < 4; ++y)
    for (std::size_t x = 0; x < 4; ++x)
      EXPECT_EQ(image.pixel_mut(x, y), (x >= 2 && y == 0) ? 7u : 0u) << x << "," << y;
}

TEST(Image, ResampleFilterChoice) {
  EXPECT_EQ(resample_filter_for(100, 100, 50, 50), ResampleFilter::Lanczos3);
  // An equal area is the boundary case: the comparison is strict, so it does not count as
  // shrinking.
  EXPECT_EQ(resample_filter_for(100, 100, 100, 100), ResampleFilter::MitchellCubic);
  EXPECT_EQ(resample_filter_for(100, 100, 200, 200), ResampleFilter::MitchellCubic);
  EXPECT_EQ(resample_filter_for(100, 100, 400, 20), ResampleFilter::Lanczos3);  // area shrinks
}

TEST(Image, ResizeKeepsAFlatColourAndScaleBySaturates) {
  Image image(40, 20);
  // Four different values, so that channels mixed up during resampling would change the colour.
  const std::uint8_t rgba[4] = {200, 100, 50, 255};
  std::uint32_t color;
  std::memcpy(&color, rgba, 4);
  image.clear(color);
  // Shrinking uses the Lanczos kernel; growing and keeping the size use the cubic.
  for (auto [w, h] : {std::pair<std::size_t, std::size_t>{20, 10}, {80, 40}, {40, 20}}) {
    const Image out = image.resize(w, h);
    ASSERT_EQ(out.image_dimensions(), std::pair(w, h));
    // Exact equality holds because the weights are normalised and the final rounding removes the
    // small float error.
    for (std::uint32_t p : out.pixels()) ASSERT_EQ(p, color) << w << "x" << h;
  }
  using Size = std::pair<std::size_t, std::size_t>;
  EXPECT_EQ(image.scale_by(0.5).image_dimensions(), Size(20, 10));
  EXPECT_EQ(image.scale_by(-1).image_dimensions(), Size(0, 0));
  EXPECT_EQ(image.scale_by(std::nan("")).image_dimensions(), Size(0, 0));
}

TEST(Image, WuLineCoversBothStraddlingPixels) {
  const std::uint8_t rgba[4] = {255, 255, 255, 255};
  std::uint32_t white;
  std::memcpy(&white, rgba, 4);
  Image image(10, 10);
  image.draw_line({0, 0}, {9, 0}, white);  // horizontal: full coverage on row 0
  for (std::size_t x = 0; x < 10; ++x) EXPECT_EQ(image.pixel_mut(x, 0), white);

  Image diag(10, 10);
  diag.draw_line({0, 0}, {9, 4}, white);
  // Halfway the ideal line is at y = 2.22: rows 2 and 3 share the colour's alpha.
  const auto alpha = [&](std::size_t x, std::size_t y) { return diag.pixel_mut(x, y) >> 24; };
  EXPECT_GT(alpha(5, 2), alpha(5, 3));
  EXPECT_GT(alpha(5, 3), 0u);
  // Row 2 gets about 198 and row 3 about 57. They are rounded separately, hence the tolerance.
  EXPECT_NEAR(static_cast<double>(alpha(5, 2) + alpha(5, 3)), 255.0, 2.0);

  Image clipped(4, 4);
  clipped.draw_line({-10, 2}, {20, 2},
                    white);  // ends outside the bitmap: nothing outside is written
  // Columns 0 and 3 are the first and last inside the bitmap, so clipping must not cost a pixel at
  // either side.
  EXPECT_EQ(clipped.pixel_mut(0, 2), white);
  EXPECT_EQ(clipped.pixel_mut(3, 2), white);
}

}  // namespace
}  // namespace window::bitmaps
