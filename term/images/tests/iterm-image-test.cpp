/*
 * Tests inline images from the size calculation up to set_image, which decodes a file, places it
 * on the cells or hands it to a download handler. Pictures are made on the fly by ImageMagick, so
 * those tests fail where it is not installed. Refusals are observed through the capturing logger,
 * which is shared by the tests and has to be cleared before each use.
 */
#include "term/images/iterm-image.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "term/images/iterm-file.h"
#include "term/images/tests/image-test-support.h"
#include "term/log-targets.h"
#include "test-support/capture-logger.h"
#include "test-support/command-output.h"

namespace term {
namespace {

using escape_parser::osc::ITermFileData;
using escape_parser::osc::ITermImageDimension;
using testing::convert_program;
using test_support::command_output;
using testing::tile_box;
using testing::tiles_at;


// Each case uses an 800 x 600 terminal. A 1000 x 3000 picture is limited by its height, 600 / 3000
// = 0.2, and becomes 200 x 600. With both sizes given and the aspect ratio kept, the smaller scale
// wins: 100 / 4000 = 0.025 turns 4000 x 3000 into 100 x 75. A requested width of zero gives 0 x 0
// and is not treated as automatic.
TEST(ItermImageSizeTest, TargetSizes) {
  struct Case {
    const char* name;
    std::uint32_t w, h;
    std::optional<std::uint32_t> req_w, req_h;
    bool preserve;
    ItermImageSize expected;
  };
  const Case cases[] = {
      {"big_photo_fits_terminal", 4000, 3000, {}, {}, true, {800, 600}},
      {"small_image_kept", 400, 300, {}, {}, true, {400, 300}},
      {"tall_image_fits_by_height", 1000, 3000, {}, {}, true, {200, 600}},
      {"wide_image_fits_by_width", 3200, 300, {}, {}, true, {800, 75}},
      {"width_only_follows_aspect", 4000, 3000, 400, {}, true, {400, 300}},
      {"height_only_follows_aspect", 4000, 3000, {}, 150, true, {200, 150}},
      {"both_stretch", 4000, 3000, 100, 100, false, {100, 100}},
      {"both_keep_aspect", 4000, 3000, 100, 100, true, {100, 75}},
      {"zero_width", 4000, 3000, 0, {}, true, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(iterm_image_size(c.w, c.h, c.req_w, c.req_h, c.preserve, 800, 600), c.expected)
        << c.name;
  }
}

// Returns the bytes the program writes to standard output. Fatal assertions cannot be used in a
// function that returns a value, so a failure is recorded and an empty vector returned, which
// callers may check before going on.
std::vector<std::uint8_t> make_picture(const std::string& args) {
  const std::string convert = convert_program();
  EXPECT_FALSE(convert.empty()) << "ImageMagick's /usr/bin/convert is needed";
  if (convert.empty()) return {};
  auto out = command_output(convert + " " + args);
  EXPECT_TRUE(out) << args;
  return out ? std::vector<std::uint8_t>(out->begin(), out->end()) : std::vector<std::uint8_t>{};
}

ITermFileData inline_file(std::vector<std::uint8_t> data) {
  ITermFileData file;
  file.inline_ = true;
  file.data = std::move(data);
  return file;
}

// Returns a copy of the variant held by the top left cell's image. Callers keep it in a local
// variable because std::get_if points into it.
cell::ImageDataType::Variant placed_kind(const testing::TestTerminal& t) {
  auto tiles = tiles_at(t, 0, 0);
  EXPECT_EQ(tiles.size(), 1u);
  return tiles.empty() ? cell::ImageDataType::Variant{} : (*tiles[0].data->data()).value();
}

// 80 x 30 cells of 10 x 20 pixels: 800 x 600.
testing::TestTerminal terminal_800x600() { return testing::make_terminal(80, 30); }

// A JPEG larger than the terminal is stored as resized RGBA pixels, not as its file. The colour
// checks leave a margin of 15 because the gradient, the lossy coding and the filter do not give
// exact values.
TEST(ItermImageTest, LargeJpegIsDownscaledToTheTerminal) {
  auto t = terminal_800x600();
  auto jpeg = make_picture("-size 4000x3000 gradient:red-blue -quality 80 jpg:-");
  ASSERT_FALSE(jpeg.empty());
  ASSERT_TRUE(set_image(*t, inline_file(std::move(jpeg))));

  auto box = tile_box(t);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->count, 80u * 30u);
  auto kind = placed_kind(t);
  const auto* rgba = std::get_if<cell::Rgba8>(&kind);
  ASSERT_TRUE(rgba);
  EXPECT_EQ(rgba->width, 800u);
  EXPECT_EQ(rgba->height, 600u);
  // Still the picture: red at the top, blue at the bottom.
  const auto at = [&](std::size_t x, std::size_t y) { return &rgba->data[(y * 800 + x) * 4]; };
  EXPECT_GT(at(400, 2)[0], 240);
  EXPECT_LT(at(400, 2)[2], 15);
  EXPECT_LT(at(400, 597)[0], 15);
  EXPECT_GT(at(400, 597)[2], 240);
  EXPECT_EQ(at(0, 300)[3], 255);
  EXPECT_EQ(tiles_at(t, 79, 29).front().padding_right, 0);
  EXPECT_EQ(t->cursor_pos().x, 79u);
  EXPECT_EQ(t->cursor_pos().y, 29);
}

// In contrast to the JPEG, a PNG stays an encoded file of unchanged length. Only the cells it
// covers follow the fitted size: 1600 x 1200 is halved to 800 x 600, which is 80 x 30 cells.
TEST(ItermImageTest, PngKeepsItsFileAndCoversTheFittedSize) {
  auto t = terminal_800x600();
  auto png = make_picture("-size 1600x1200 gradient:red-blue png:-");
  ASSERT_FALSE(png.empty());
  const std::size_t length = png.size();
  ASSERT_TRUE(set_image(*t, inline_file(std::move(png))));
  auto box = tile_box(t);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->count, 80u * 30u);
  auto kind = placed_kind(t);
  const auto* file = std::get_if<cell::EncodedFile>(&kind);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->data.size(), length);
}

// Percentages refer to the terminal: 50% of 800 is 400 pixels, or 40 columns, and the 2:1 picture
// is then 200 pixels or 10 rows high. 250% is limited to the full width. Ten by five cells are 100
// x 100 pixels; keeping the aspect ratio gives 100 x 50, and 50 / 20 = 2.5 rows round up to 3.
TEST(ItermImageTest, RequestedDimensions) {
  struct Case {
    const char* name;
    ITermImageDimension width, height;
    bool preserve;
    std::size_t cols, rows;
  };
  // 200 x 100 PNG on 10 x 20 pixel cells.
  const Case cases[] = {
      {"percent_width", ITermImageDimension::Percent{50}, {}, true, 40, 10},
      {"percent_clamped", ITermImageDimension::Percent{250}, {}, true, 80, 20},
      {"cells_stretched", ITermImageDimension::Cells{10}, ITermImageDimension::Cells{5}, false,
       10, 5},
      {"cells_keep_aspect", ITermImageDimension::Cells{10}, ITermImageDimension::Cells{5}, true,
       10, 3},
      {"pixels_height", {}, ITermImageDimension::Pixels{40}, true, 8, 2},
      {"automatic_small", {}, {}, true, 20, 5},
  };
  const auto png = make_picture("-size 200x100 xc:teal png:-");
  ASSERT_FALSE(png.empty());
  for (const Case& c : cases) {
    auto t = terminal_800x600();
    ITermFileData file = inline_file(png);
    file.width = c.width;
    file.height = c.height;
    file.preserve_aspect_ratio = c.preserve;
    ASSERT_TRUE(set_image(*t, std::move(file)));
    auto box = tile_box(t);
    ASSERT_TRUE(box) << c.name;
    EXPECT_EQ(box->right + 1, c.cols) << c.name;
    EXPECT_EQ(box->bottom + 1, static_cast<VisibleRowIndex>(c.rows)) << c.name;
  }
}

// 30 x 50 pixels need three columns and two and a half rows, hence 3 x 3 tiles, while the cursor
// stays where it was.
TEST(ItermImageTest, DoNotMoveCursor) {
  auto t = terminal_800x600();
  t->cursor.x = 4;
  t->cursor.y = 3;
  ITermFileData file = inline_file(make_picture("-size 30x50 xc:teal png:-"));
  file.do_not_move_cursor = true;
  ASSERT_TRUE(set_image(*t, std::move(file)));
  EXPECT_EQ(t->cursor_pos().x, 4u);
  EXPECT_EQ(t->cursor_pos().y, 3);
  auto box = tile_box(t);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->count, 3u * 3u);
}

// set_image reports success even when it shows nothing, so the single error record and the absence
// of tiles are the only signs of a refusal. The 6000 x 6000 case is turned down by its decoded
// size, 6000 * 6000 * 4 = 144000000 bytes, however small the file is.
TEST(ItermImageTest, RefusalsAreLogged) {
  auto& logs = test_support::CaptureLogger::instance();
  struct Case {
    const char* name;
    std::vector<std::uint8_t> data;
    std::size_t cell_width;
    std::string expected_prefix;
  };
  const Case cases[] = {
      {"not_an_image", {'h', 'e', 'l', 'l', 'o'}, 10, "Unable to decode image: "},
      {"no_pixel_size", make_picture("-size 8x8 xc:teal png:-"), 0,
       "my pixel dimensions are wacky! 0x0"},
      {"too_big", make_picture("-size 6000x6000 xc:teal png:-"), 10,
       "Ignoring image data for image with dimensions 6000x6000 because required RAM 144000000 "
       "> max allowed 100000000, ImageInfo { width: 6000, height: 6000, format: Png }"},
  };
  for (const Case& c : cases) {
    auto t = testing::make_pixel_terminal(80, 30, c.cell_width, c.cell_width * 2);
    logs.clear();
    ASSERT_TRUE(set_image(*t, inline_file(c.data))) << c.name;
    EXPECT_FALSE(tile_box(t)) << c.name;
    const auto records = logs.records_for(kItermLogTarget);
    ASSERT_EQ(records.size(), 1u) << c.name;
    EXPECT_EQ(records[0].level, logging::Level::Error);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix; the
    // decoder's own text after it is left open.
    EXPECT_EQ(records[0].message.rfind(c.expected_prefix, 0), 0u)
        << c.name << ": " << records[0].message;
  }
}

// Records the name and length of each download instead of writing a file.
class KeepingDownloads : public DownloadHandler {
 public:
  void save_to_downloads(std::optional<std::string> name, std::vector<std::uint8_t> data) override {
    names.push_back(std::move(name));
    sizes.push_back(data.size());
  }
  std::vector<std::optional<std::string>> names;
  std::vector<std::size_t> sizes;
};

// A file not marked inline is a download. Without a handler it is logged and dropped; once a
// handler is set, the same file reaches it with its name and all three bytes. Neither way puts
// tiles on the screen.
TEST(ItermImageTest, DownloadsGoToTheHandlerOrAreLogged) {
  auto t = terminal_800x600();
  auto& logs = test_support::CaptureLogger::instance();
  ITermFileData file;
  file.name = "notes.txt";
  file.data = {'a', 'b', 'c'};

  logs.clear();
  ASSERT_TRUE(set_image(*t, file));
  auto records = logs.records_for(kItermLogTarget);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].message, "Ignoring file download request name=Some(\"notes.txt\") size=3");

  auto handler = std::make_shared<KeepingDownloads>();
  t->set_download_handler(handler);
  ASSERT_TRUE(set_image(*t, file));
  ASSERT_EQ(handler->names.size(), 1u);
  EXPECT_EQ(handler->names[0], std::optional<std::string>("notes.txt"));
  EXPECT_EQ(handler->sizes[0], 3u);
  EXPECT_FALSE(tile_box(t));
}

}  // namespace
}  // namespace term
