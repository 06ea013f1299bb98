// Real pictures, encoded as sixel by ImageMagick and by img2sixel, land
// with their exact pixel size over ceil(pixels / cell pixels) cells, leave
// the cursor where the sixel modes say, and look like the picture they came
// from.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>

#include <unistd.h>

#include "term/images/tests/image-test-support.h"
#include "term/sixel/sixel-paint.h"
#include "test-support/command-output.h"

namespace term {
namespace {

using testing::convert_program;
using test_support::command_output;
using testing::tile_box;
using testing::tiles_at;

struct Photo {
  const char* name;
  // ImageMagick's description of the picture. Settings such as -seed must
  // come before the generator, or every run draws a different picture.
  const char* source;
  std::uint32_t width, height;
};

// The terminal is 80 x 24 cells of 10 x 20 pixels (800 x 480).
const Photo kPhotos[] = {
    {"rose", "rose:", 70, 46},                                  // 46 rows: not a band multiple
    {"gradient", "-size 64x48 gradient:orange-navy", 64, 48},   // whole bands
    {"plasma", "-seed 7 -size 33x61 plasma:fractal", 33, 61},   // one row past a band
    {"wide", "rose: -filter Catrom -resize 850x37!", 850, 37},  // wider than the screen
    {"tall", "-seed 5 -size 45x530 plasma:fractal", 45, 530},   // taller: scrolls
};

enum class SixelMode { Normal, ScrollsRight, Display };

struct ModeCase {
  const char* name;
  SixelMode mode;
  const char* enable;  // the DEC private mode sequence that selects it
};

const ModeCase kModes[] = {
    {"normal", SixelMode::Normal, ""},
    {"scrolls_right_8452", SixelMode::ScrollsRight, "\x1b[?8452h"},
    {"display_80", SixelMode::Display, "\x1b[?80h"},
};

constexpr std::size_t kCols = 80, kRows = 24, kCellWidth = 10, kCellHeight = 20;
constexpr std::size_t kStartX = 5;
constexpr VisibleRowIndex kStartY = 2;

std::string temp_path(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("term-sixel-photo-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

// Every colour the stream defines, as the decoder must turn it into 8-bit
// channels: RGB percentages truncated, HLS through the sixel hue wheel.
std::set<std::uint32_t> stream_palette(const std::string& sixel) {
  std::set<std::uint32_t> colors;
  static const std::regex definition("#(\\d+);(\\d+);(\\d+);(\\d+);(\\d+)");
  for (auto it = std::sregex_iterator(sixel.begin(), sixel.end(), definition);
       it != std::sregex_iterator(); ++it) {
    const int system = std::stoi((*it)[2]);
    const int a = std::stoi((*it)[3]), b = std::stoi((*it)[4]), c = std::stoi((*it)[5]);
    if (system == 1) {
      colors.insert(sixel_hsl_to_rgb(static_cast<std::uint16_t>(a), static_cast<std::uint8_t>(c),
                                     static_cast<std::uint8_t>(b))
                        .bits);
    } else {
      const auto percent = [](int v) {
        return static_cast<std::uint32_t>(std::clamp(float(v) * 255.0f / 100.0f, 0.0f, 255.0f));
      };
      colors.insert(percent(a) << 16 | percent(b) << 8 | percent(c));
    }
  }
  return colors;
}

// The mean absolute difference per colour channel between the placed image
// and the picture.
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

void check_pixels(const cell::Rgba8& placed, const Photo& photo, const std::string& sixel,
                  const std::string& rgba) {
  EXPECT_EQ(placed.width, photo.width);
  EXPECT_EQ(placed.height, photo.height);
  ASSERT_EQ(rgba.size(), std::size_t{photo.width} * photo.height * 4);
  ASSERT_EQ(placed.data.size(), rgba.size());

  // Exactly what the stream encodes: every pixel is one of its colours,
  // opaque (both encoders fill every pixel of an opaque picture).
  const std::set<std::uint32_t> palette = stream_palette(sixel);
  ASSERT_FALSE(palette.empty());
  std::size_t foreign = 0, see_through = 0;
  for (std::size_t i = 0; i < placed.data.size(); i += 4) {
    const std::uint32_t rgb = std::uint32_t{placed.data[i]} << 16 |
                              std::uint32_t{placed.data[i + 1]} << 8 | placed.data[i + 2];
    if (!palette.count(rgb)) ++foreign;
    if (placed.data[i + 3] != 255) ++see_through;
  }
  EXPECT_EQ(foreign, 0u) << "pixels in colours the stream never defined";
  EXPECT_EQ(see_through, 0u);
  // And close to the picture: at most 256 colours with dithering, so the
  // mean error stays small although single pixels may be far off.
  EXPECT_LT(mean_difference(placed, rgba), 12.0);
}

void check_placement(const Photo& photo, const ModeCase& mode, const std::string& sixel,
                     const std::string& rgba) {
  SCOPED_TRACE(std::string(photo.name) + " " + mode.name);
  auto t = testing::make_pixel_terminal(kCols, kRows, kCellWidth, kCellHeight);
  t.feed(mode.enable);
  t->cursor.x = kStartX;
  t->cursor.y = kStartY;
  t.feed(sixel);

  const std::size_t cols = (photo.width + kCellWidth - 1) / kCellWidth;
  const std::size_t rows = (photo.height + kCellHeight - 1) / kCellHeight;
  const auto last_row = static_cast<VisibleRowIndex>(kRows - 1);

  // The expected box of cells with tiles on the visible screen and the
  // cursor afterwards.
  std::size_t left = kStartX;
  VisibleRowIndex top = kStartY;
  VisibleRowIndex bottom = kStartY + static_cast<VisibleRowIndex>(rows) - 1;
  CursorPosition cursor;
  cursor.x = kStartX;
  if (mode.mode == SixelMode::Display) {
    // Drawn from the top-left corner, cut at the bottom, cursor untouched.
    left = 0;
    top = 0;
    bottom = std::min(static_cast<VisibleRowIndex>(rows) - 1, last_row);
    cursor.y = kStartY;
  } else {
    // One line down per image row but the last; at the bottom the screen
    // scrolls, pushing the image's top out of sight.
    if (bottom > last_row) {
      top = std::max<VisibleRowIndex>(0, top - (bottom - last_row));
      bottom = last_row;
    }
    cursor.y = bottom;
    if (mode.mode == SixelMode::ScrollsRight) cursor.x = std::min(kStartX + cols, kCols - 1);
  }
  const std::size_t right = std::min(left + cols, kCols) - 1;

  auto box = tile_box(t);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->left, left);
  EXPECT_EQ(box->right, right);
  EXPECT_EQ(box->top, top);
  EXPECT_EQ(box->bottom, bottom);
  EXPECT_EQ(box->count, (right - left + 1) * static_cast<std::size_t>(bottom - top + 1));
  EXPECT_EQ(t->cursor_pos().x, cursor.x);
  EXPECT_EQ(t->cursor_pos().y, cursor.y);

  const auto first = tiles_at(t, left, top);
  ASSERT_EQ(first.size(), 1u);
  const cell::Rgba8* placed = (*first[0].data->data()).get_if<cell::Rgba8>();
  ASSERT_TRUE(placed);
  check_pixels(*placed, photo, sixel, rgba);

  // The image's last column and row, when on screen, show through the
  // padding how much of the cell the image leaves.
  if (left + cols <= kCols && top + static_cast<VisibleRowIndex>(rows) - 1 == bottom) {
    const auto corner = tiles_at(t, right, bottom);
    ASSERT_EQ(corner.size(), 1u);
    EXPECT_EQ(corner[0].padding_right, (kCellWidth - photo.width % kCellWidth) % kCellWidth);
    EXPECT_EQ(corner[0].padding_bottom, (kCellHeight - photo.height % kCellHeight) % kCellHeight);
  }
}

// Makes each picture once as a PNG, so that the encoder and the reference
// pixels see the same picture, and checks the encoder's stream of it.
void check_encoder(const std::function<std::string(const std::string& png)>& to_sixel) {
  const std::string convert = convert_program();
  ASSERT_FALSE(convert.empty())
      << "ImageMagick's /usr/bin/convert is needed (scripts/install-deps)";
  for (const Photo& photo : kPhotos) {
    const std::string png = temp_path(std::string(photo.name) + ".png");
    ASSERT_TRUE(command_output(convert + " " + photo.source + " png:" + png)) << photo.name;
    auto sixel = command_output(to_sixel(png));
    auto rgba = command_output(convert + " " + png + " -depth 8 rgba:-");
    std::filesystem::remove(png);
    ASSERT_TRUE(sixel && rgba) << photo.name;
    // The stream itself states the exact size.
    EXPECT_NE(
        sixel->find("\"1;1;" + std::to_string(photo.width) + ";" + std::to_string(photo.height)),
        std::string::npos)
        << photo.name;
    for (const ModeCase& mode : kModes) check_placement(photo, mode, *sixel, *rgba);
  }
}

TEST(SixelPhotoTest, ImageMagickSixel) {
  const std::string convert = convert_program();
  check_encoder([&](const std::string& png) { return convert + " " + png + " sixel:-"; });
}

TEST(SixelPhotoTest, Img2sixel) {
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/img2sixel"))
      << "img2sixel is needed (libsixel-bin, scripts/install-deps)";
  check_encoder([](const std::string& png) { return "/usr/bin/img2sixel " + png; });
}

}  // namespace
}  // namespace term
