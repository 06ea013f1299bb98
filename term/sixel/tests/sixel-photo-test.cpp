// Real pictures, encoded as sixel by ImageMagick and by img2sixel, land
// with their exact pixel size over ceil(pixels / cell pixels) cells, and
// look like the picture they came from.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "term/images/tests/image-test-support.h"

namespace term {
namespace {

using testing::convert_program;
using testing::run_command;
using testing::tile_box;
using testing::tiles_at;

struct Photo {
  const char* name;
  const char* source;  // ImageMagick's description of the picture
  std::uint32_t width, height;
};

const Photo kPhotos[] = {
    {"rose", "rose:", 70, 46},
    {"gradient", "-size 64x48 gradient:orange-navy", 64, 48},
    {"plasma", "-size 33x61 plasma:fractal -seed 7", 33, 61},
};

std::string temp_path(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("term-sixel-photo-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

// The mean absolute difference per channel between the placed image and
// the picture, over the colour channels.
double mean_difference(const cell::Rgba8& placed, const std::string& rgba) {
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t i = 0; i + 3 < rgba.size() && i + 3 < placed.data.size(); i += 4) {
    for (std::size_t c = 0; c < 3; ++c) {
      sum += std::abs(int{placed.data[i + c]} - int{static_cast<std::uint8_t>(rgba[i + c])});
      ++n;
    }
  }
  return n ? sum / static_cast<double>(n) : 255.0;
}

void check_placement(const Photo& photo, const std::string& sixel, const std::string& rgba) {
  SCOPED_TRACE(photo.name);
  auto t = testing::make_terminal(80, 24);  // cells of 10 x 20 pixels
  t->cursor.x = 5;
  t->cursor.y = 2;
  t.feed(sixel);

  const std::size_t cols = (photo.width + 9) / 10;
  const std::size_t rows = (photo.height + 19) / 20;
  auto box = tile_box(t);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->left, 5u);
  EXPECT_EQ(box->right, 5 + cols - 1);
  EXPECT_EQ(box->top, 2);
  EXPECT_EQ(box->bottom, static_cast<VisibleRowIndex>(2 + rows - 1));
  EXPECT_EQ(box->count, cols * rows);
  EXPECT_EQ(t->cursor_pos().x, 5u);
  EXPECT_EQ(t->cursor_pos().y, static_cast<VisibleRowIndex>(2 + rows - 1));

  const auto tiles = tiles_at(t, 5, 2);
  ASSERT_EQ(tiles.size(), 1u);
  const cell::Rgba8* placed = (*tiles[0].data->data()).get_if<cell::Rgba8>();
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->width, photo.width);
  EXPECT_EQ(placed->height, photo.height);
  ASSERT_EQ(rgba.size(), std::size_t{photo.width} * photo.height * 4);
  // Sixel carries at most 256 colours: close, not equal.
  EXPECT_LT(mean_difference(*placed, rgba), 12.0);

  // The last tile's padding shows the part of the cell the image leaves.
  const auto corner = tiles_at(t, 5 + cols - 1, static_cast<VisibleRowIndex>(2 + rows - 1));
  ASSERT_EQ(corner.size(), 1u);
  EXPECT_EQ(corner[0].padding_right, (10 - photo.width % 10) % 10);
  EXPECT_EQ(corner[0].padding_bottom, (20 - photo.height % 20) % 20);
}

TEST(SixelPhotoTest, ImageMagickSixel) {
  const std::string convert = convert_program();
  ASSERT_FALSE(convert.empty()) << "ImageMagick's /usr/bin/convert is needed (scripts/install-deps)";
  for (const Photo& photo : kPhotos) {
    const std::string source = convert + " " + photo.source;
    auto sixel = run_command(source + " sixel:-");
    auto rgba = run_command(source + " -depth 8 rgba:-");
    ASSERT_TRUE(sixel && rgba) << photo.name;
    check_placement(photo, *sixel, *rgba);
  }
}

TEST(SixelPhotoTest, Img2sixel) {
  const std::string convert = convert_program();
  ASSERT_FALSE(convert.empty()) << "ImageMagick's /usr/bin/convert is needed (scripts/install-deps)";
  if (!std::filesystem::exists("/usr/bin/img2sixel")) {
    GTEST_SKIP() << "img2sixel (libsixel-bin) is not installed";
  }
  for (const Photo& photo : kPhotos) {
    const std::string png = temp_path(std::string(photo.name) + ".png");
    ASSERT_TRUE(run_command(convert + " " + photo.source + " png:" + png));
    auto sixel = run_command("/usr/bin/img2sixel " + png);
    auto rgba = run_command(convert + " " + png + " -depth 8 rgba:-");
    std::filesystem::remove(png);
    ASSERT_TRUE(sixel && rgba) << photo.name;
    check_placement(photo, *sixel, *rgba);
  }
}

}  // namespace
}  // namespace term
