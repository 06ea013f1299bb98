/*
 * Runs resize_fill on small images built in memory and compares the resulting bytes. The images
 * reach it row by row through a RowSource, as rows_of wraps an RgbaImage in one. Each test picks
 * content whose correct result is known without a reference image: wide bands, one solid colour,
 * or pixels that carry their own column number.
 */
#include "cli/imgcat/image-resize.h"

#include <gtest/gtest.h>

#include <cstring>

namespace cli::imgcat {
namespace {

const ImageFilter kFilters[] = {ImageFilter::Nearest, ImageFilter::Triangle,
                                ImageFilter::CatmullRom, ImageFilter::Gaussian,
                                ImageFilter::Lanczos3};

// The row counter sits behind a shared_ptr, so copies of the returned callable go on from the same
// row. The image is held by reference: it must outlive the source, and the source may be called at
// most once per image row.
RowSource rows_of(const RgbaImage& image) {
  auto next = std::make_shared<std::uint32_t>(0);
  return [&image, next](std::span<std::uint8_t> row) -> errors::Result<void> {
    std::memcpy(row.data(), &image.rgba[std::size_t{(*next)++} * image.width * 4], row.size());
    return {};
  };
}

RgbaImage bands(std::uint32_t size) {
  // Top quarter red, middle half blue, bottom quarter green.
  RgbaImage image{size, size, std::vector<std::uint8_t>(std::size_t{size} * size * 4)};
  // With size 200, rows 0 to 49 are red, 50 to 149 blue and 150 to 199 green.
  for (std::uint32_t y = 0; y < size; ++y) {
    const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(y < size / 4 ? 255 : 0), 0, 0};
    for (std::uint32_t x = 0; x < size; ++x) {
      std::uint8_t* p = &image.rgba[(std::size_t{y} * size + x) * 4];
      p[0] = rgb[0];
      p[1] = y >= size * 3 / 4 ? 255 : 0;
      p[2] = y >= size / 4 && y < size * 3 / 4 ? 255 : 0;
      p[3] = 255;
    }
  }
  return image;
}

TEST(ImageResizeTest, FillKeepsTheMiddleOfTheScaledImage) {
  const RgbaImage square = bands(200);
  for (const ImageFilter filter : kFilters) {
    auto out = resize_fill(200, 200, rows_of(square), 100, 50, filter);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->width, 100u);
    ASSERT_EQ(out->height, 50u);
    ASSERT_EQ(out->rgba.size(), 100u * 50 * 4);
    // Scaled to 100x100 and cut to rows 25..75: the blue band, away from its edges.
    for (std::uint32_t y = 5; y < 45; ++y) {
      // The bands don't vary along a row, so the pixel in column 50 speaks for its whole row. Five
      // rows are left out at either end, where wide filters mix in red or green.
      const std::uint8_t* p = &out->rgba[(std::size_t{y} * 100 + 50) * 4];
      EXPECT_EQ(p[0], 0) << static_cast<int>(filter) << " row " << y;
      EXPECT_EQ(p[2], 255) << static_cast<int>(filter) << " row " << y;
    }
  }
}

TEST(ImageResizeTest, ASolidImageStaysSolidWithEveryFilter) {
  RgbaImage solid{37, 23, {}};
  for (int i = 0; i < 37 * 23; ++i) solid.rgba.insert(solid.rgba.end(), {10, 200, 30, 128});
  // Smaller, exactly doubled, unchanged, and narrower but taller.
  const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{10, 7}, {74, 46}, {37, 23}, {5, 40}};
  for (const ImageFilter filter : kFilters) {
    for (const auto& [w, h] : sizes) {
      auto out = resize_fill(37, 23, rows_of(solid), w, h, filter);
      ASSERT_TRUE(out);
      ASSERT_EQ(out->rgba.size(), std::size_t{w} * h * 4);
      // Exact equality needs filter weights that add up to one, also at the borders where part of
      // the filter lies outside the image. The alpha of 128 would also reveal colours left scaled
      // by their opacity.
      for (std::size_t i = 0; i < out->rgba.size(); i += 4) {
        ASSERT_EQ(out->rgba[i], 10);
        ASSERT_EQ(out->rgba[i + 1], 200);
        ASSERT_EQ(out->rgba[i + 2], 30);
        ASSERT_EQ(out->rgba[i + 3], 128) << static_cast<int>(filter) << " " << w << "x" << h;
      }
    }
  }
}

TEST(ImageResizeTest, NearestPicksSourcePixels) {
  // Two rows of 0, 1, 2, 3 in red; halved, nearest takes pixels 1 and 3 (centres 1.0 and 3.0).
  RgbaImage line{4, 2, {}};
  for (int row = 0; row < 2; ++row) {
    // Red equals the column number, so an output pixel tells which source column it came from.
    for (std::uint8_t i = 0; i < 4; ++i) line.rgba.insert(line.rgba.end(), {i, 0, 0, 255});
  }
  auto out = resize_fill(4, 2, rows_of(line), 2, 1, ImageFilter::Nearest);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->rgba[0], 1);
  EXPECT_EQ(out->rgba[4], 3);
}

}  // namespace
}  // namespace cli::imgcat
