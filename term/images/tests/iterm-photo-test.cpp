// A 4000 x 3000 JPEG sent as an OSC 1337 File= stream, the way a program
// sends it: the displayed size follows the width, height and aspect
// arguments, a smaller target is resampled here with Catmull-Rom, and the
// cells covered are ceil(pixels / cell pixels).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "escape-parser/base64/base64.h"
#include "term/images/tests/image-test-support.h"
#include "test-support/command-output.h"

namespace term {
namespace {

using testing::convert_program;
using test_support::command_output;
using testing::tile_box;
using testing::tiles_at;

// 80 x 30 cells of 10 x 20 pixels: 800 x 600.
constexpr std::size_t kCols = 80, kRows = 30, kCellWidth = 10, kCellHeight = 20;

std::string temp_path(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("term-iterm-photo-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

// A 4:3 photo with fine detail in its middle (a checkerboard whose squares
// shrink to a few pixels), where resampling filters differ.
std::string make_jpeg(std::uint32_t width, std::uint32_t height) {
  const std::string convert = convert_program();
  if (convert.empty()) return std::string();
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  const std::string board = std::to_string(width * 2 / 5) + "x" + std::to_string(height * 2 / 5);
  auto out =
      command_output(convert + " rose: -filter Catrom -resize " + size + "! \\( -size " + board +
                  " pattern:checkerboard \\) -gravity center -composite" + " -quality 92 jpg:-");
  return out.value_or(std::string());
}

// The full-size photo, 4000 x 3000, made once.
const std::string& big_jpeg() {
  static const std::string jpeg = make_jpeg(4000, 3000);
  return jpeg;
}

// The same picture at 1200 x 900: the same rules at a ninth of the cost.
const std::string& small_jpeg() {
  static const std::string jpeg = make_jpeg(1200, 900);
  return jpeg;
}

std::string file_stream(const std::string& args, const std::string& bytes) {
  return "\x1b]1337;File=inline=1;size=" + std::to_string(bytes.size()) +
         (args.empty() ? "" : ";" + args) + ":" + escape_parser::base64_encode(bytes) + "\x07";
}

cell::ImageDataType::Variant placed_photo_kind(const testing::TestTerminal& t) {
  auto tiles = tiles_at(t, 0, 0);
  EXPECT_EQ(tiles.size(), 1u);
  return tiles.empty() ? cell::ImageDataType::Variant{} : (*tiles[0].data->data()).value();
}

// Mean and largest absolute difference over the colour channels.
std::pair<double, int> difference(const std::vector<std::uint8_t>& ours, const std::string& ref) {
  double sum = 0;
  int largest = 0;
  std::size_t n = 0;
  for (std::size_t i = 0; i + 3 < ref.size() && i + 3 < ours.size(); i += 4) {
    for (std::size_t c = 0; c < 3; ++c) {
      const int d = std::abs(int{ours[i + c]} - int{static_cast<std::uint8_t>(ref[i + c])});
      sum += d;
      largest = std::max(largest, d);
      ++n;
    }
  }
  return {n ? sum / static_cast<double>(n) : 255.0, largest};
}

TEST(ItermPhotoTest, LargeJpegStreamIsResampledToTheTerminal) {
  const std::string& jpeg = big_jpeg();
  ASSERT_FALSE(jpeg.empty()) << "ImageMagick's /usr/bin/convert is needed (scripts/install-deps)";
  auto t = testing::make_pixel_terminal(kCols, kRows, kCellWidth, kCellHeight);
  t.feed(file_stream("", jpeg));

  auto box = tile_box(t);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->left, 0u);
  EXPECT_EQ(box->top, 0);
  EXPECT_EQ(box->right, kCols - 1);
  EXPECT_EQ(box->bottom, static_cast<VisibleRowIndex>(kRows - 1));
  EXPECT_EQ(box->count, kCols * kRows);
  // Right past the image (clamped), on its last row: it fills the screen
  // exactly, so nothing scrolls.
  EXPECT_EQ(t->cursor_pos().x, kCols - 1);
  EXPECT_EQ(t->cursor_pos().y, static_cast<VisibleRowIndex>(kRows - 1));

  auto kind = placed_photo_kind(t);
  const auto* rgba = std::get_if<cell::Rgba8>(&kind);
  ASSERT_TRUE(rgba) << "a JPEG larger than its target is resampled to RGBA";
  ASSERT_EQ(rgba->width, 800u);
  ASSERT_EQ(rgba->height, 600u);
  ASSERT_EQ(rgba->data.size(), 800u * 600u * 4);
  EXPECT_TRUE(std::all_of(rgba->data.begin(), rgba->data.end(),
                          [i = 0](std::uint8_t v) mutable { return (i++ % 4) != 3 || v == 255; }));

  // The same resampling done by ImageMagick: Catmull-Rom matches closely,
  // where a triangle or box filter would not.
  const std::string jpeg_path = temp_path("big.jpg");
  {
    std::FILE* f = std::fopen(jpeg_path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(jpeg.data(), 1, jpeg.size(), f);
    std::fclose(f);
  }
  const auto reference = [&](const char* filter) {
    return command_output(convert_program() + " " + jpeg_path + " -filter " + filter +
                       " -resize 800x600! -depth 8 rgba:-")
        .value_or(std::string());
  };
  const std::string catrom = reference("Catrom");
  const std::string triangle = reference("Triangle");
  std::filesystem::remove(jpeg_path);
  ASSERT_EQ(catrom.size(), rgba->data.size());
  ASSERT_EQ(triangle.size(), rgba->data.size());
  // Measured: Catmull-Rom differs by rounding only (mean about 0.47, at
  // most 1); a triangle filter blurs the checkerboard (at most 8 off).
  const auto [catrom_mean, catrom_max] = difference(rgba->data, catrom);
  const auto [triangle_mean, triangle_max] = difference(rgba->data, triangle);
  EXPECT_LT(catrom_mean, 0.6);
  EXPECT_LE(catrom_max, 2);
  EXPECT_GE(triangle_max, 5) << "the reference no longer tells the filters apart";
  EXPECT_GT(triangle_mean, catrom_mean);
}

struct SizeCase {
  const char* name;
  std::string args;             // "{W}" stands for the photo's width
  bool resampled;               // RGBA at the target size, else the file as sent
  std::uint32_t width, height;  // 0 stands for the photo's width or height
  bool also_big;                // run on the 4000 x 3000 photo as well
};

// Cells are 10 x 20 pixels; the photos' aspect is 4:3.
const SizeCase kSizeCases[] = {
    {"auto", "width=auto;height=auto", true, 800, 600, false},
    {"pixels_width", "width=400px", true, 400, 300, false},
    {"percent_width", "width=50%", true, 400, 300, false},
    {"percent_clamped_to_100", "width=250%", true, 800, 600, false},
    {"percent_height", "height=100%", true, 800, 600, false},
    {"cells_height_follows_aspect", "height=10", true, 266, 200, false},
    {"cells_stretched", "width=10;height=5;preserveAspectRatio=0", true, 100, 100, false},
    {"cells_keep_aspect", "width=10;height=5", true, 100, 75, true},
    {"pixels_keep_aspect", "width=123px;height=1px;preserveAspectRatio=1", true, 123, 92, false},
    {"one_side_smaller_is_enough", "width={W}px;height=300px;preserveAspectRatio=0", true, 0, 300,
     false},
    {"full_size_keeps_the_file", "width={W}px", false, 0, 0, true},
    {"larger_keeps_the_file", "width=5000px", false, 5000, 3750, false},
};

void check_requested_size(const SizeCase& c, const std::string& jpeg, std::uint32_t photo_width,
                          std::uint32_t photo_height) {
  SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(photo_width) + "x" +
               std::to_string(photo_height));
  std::string args = c.args;
  if (auto at = args.find("{W}"); at != std::string::npos) {
    args.replace(at, 3, std::to_string(photo_width));
  }
  const std::uint32_t width = c.width ? c.width : photo_width;
  const std::uint32_t height = c.height ? c.height : photo_height;
  auto t = testing::make_pixel_terminal(kCols, kRows, kCellWidth, kCellHeight);
  t.feed(file_stream(args, jpeg));

  auto kind = placed_photo_kind(t);
  if (c.resampled) {
    const auto* rgba = std::get_if<cell::Rgba8>(&kind);
    ASSERT_TRUE(rgba);
    EXPECT_EQ(rgba->width, width);
    EXPECT_EQ(rgba->height, height);
  } else {
    const auto* file = std::get_if<cell::EncodedFile>(&kind);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->data.size(), jpeg.size());
  }

  // ceil(pixels / cell pixels) cells, cut at the right edge; a taller
  // image scrolls, so its visible part fills the screen's height.
  const std::size_t cols = (width + kCellWidth - 1) / kCellWidth;
  const std::size_t rows = (height + kCellHeight - 1) / kCellHeight;
  auto box = tile_box(t);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->left, 0u);
  EXPECT_EQ(box->right + 1, std::min(cols, kCols));
  EXPECT_EQ(box->top, 0);
  EXPECT_EQ(box->bottom + 1, static_cast<VisibleRowIndex>(std::min(rows, kRows)));
  if (cols <= kCols && rows <= kRows) {
    const auto corner = tiles_at(t, cols - 1, static_cast<VisibleRowIndex>(rows - 1));
    ASSERT_EQ(corner.size(), 1u);
    EXPECT_EQ(corner[0].padding_right, (kCellWidth - width % kCellWidth) % kCellWidth);
    EXPECT_EQ(corner[0].padding_bottom, (kCellHeight - height % kCellHeight) % kCellHeight);
  }
  // Right past the image (clamped at the edge), on its last row.
  EXPECT_EQ(t->cursor_pos().x, std::min(cols, kCols - 1));
  EXPECT_EQ(t->cursor_pos().y, static_cast<VisibleRowIndex>(std::min(rows, kRows) - 1));
}

TEST(ItermPhotoTest, RequestedSizes) {
  const std::string& small = small_jpeg();
  ASSERT_FALSE(small.empty()) << "ImageMagick's /usr/bin/convert is needed (scripts/install-deps)";
  for (const SizeCase& c : kSizeCases) check_requested_size(c, small, 1200, 900);
  const std::string& big = big_jpeg();
  ASSERT_FALSE(big.empty());
  for (const SizeCase& c : kSizeCases) {
    if (c.also_big) check_requested_size(c, big, 4000, 3000);
  }
}

}  // namespace
}  // namespace term
