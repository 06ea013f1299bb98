/*
 * Tests sixel images at three depths: painting alone, placement into a terminal's cells, and
 * complete escape sequences going through the parser. The painting tests build command lists by
 * hand and read single pixels back from the canvas. The placement tests call show_sixel on a
 * terminal and look at the tiles, the cursor, the colour registers and the log. Log records are
 * collected in one shared logger, so a test that counts them clears it first.
 */
#include <gtest/gtest.h>

#include <limits>

#include "blob-store/content-id.h"
#include "term/images/tests/image-test-support.h"
#include "term/log-targets.h"
#include "term/sixel/sixel-image.h"
#include "term/sixel/sixel-paint.h"
#include "test-support/capture-logger.h"

namespace term {
namespace {

namespace sx = escape_parser::sixel;
using escape_parser::RgbColor;
using escape_parser::Sixel;
using testing::tile_box;
using testing::tiles_at;


// Without a width and height the image is measured from its commands. The background setting is
// left as Sixel initialises it, which the tests below rely on being opaque.
Sixel sixel_of(std::vector<escape_parser::SixelData> data,
               std::optional<std::uint32_t> width = {}, std::optional<std::uint32_t> height = {}) {
  Sixel s;
  s.pixel_width = width;
  s.pixel_height = height;
  s.data = std::move(data);
  return s;
}

// 0xRRGGBB and alpha of a canvas pixel.
std::pair<std::uint32_t, std::uint8_t> pixel(const SixelCanvas& canvas, std::uint32_t x,
                                             std::uint32_t y) {
  const std::size_t at = (std::size_t{y} * canvas.width + x) * 4;
  // Rows below the held ones have no bytes in head, so their pixels come from the single fill
  // pixel. Indexing head there would read past its end.
  const auto* p = y < canvas.head_rows() ? &canvas.head[at] : canvas.fill.data();
  return {std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2], p[3]};
}

SixelCanvas paint(const Sixel& s) {
  // The map lives for this call only, so definitions in the image are lost. Tests that look at the
  // registers call paint_sixel themselves.
  SixelColorMap colors = default_sixel_color_map();
  auto canvas = paint_sixel(s, colors);
  EXPECT_TRUE(canvas) << canvas.error().to_string();
  // A failure has been reported by now, and the empty canvas lets the caller's size assertions
  // stop the test.
  return canvas ? std::move(*canvas) : SixelCanvas{};
}

TEST(SixelPaintTest, SizeFromCommands) {
  struct Case {
    const char* name;
    Sixel sixel;
    std::uint64_t width, height;
  };
  // The raster row has 20 columns of data but keeps the declared 10. In the saturating row one
  // more column follows the largest repeat count, and the width must stay at the maximum instead
  // of wrapping to 0.
  const Case cases[] = {
      {"two_bands_of_one_column",
       sixel_of({sx::Data{63}, sx::NewLine{}, sx::Data{63}}), 1, 12},
      {"repeat_counts_columns", sixel_of({sx::Repeat{5, 1}, sx::CarriageReturn{}, sx::Data{1}}),
       5, 6},
      {"raster_wins", sixel_of({sx::Repeat{20, 63}}, 10, 6), 10, 6},
      {"trailing_newline_adds_nothing", sixel_of({sx::Data{1}, sx::NewLine{}}), 1, 6},
      {"repeat_saturates",
       sixel_of({sx::Repeat{std::numeric_limits<std::uint32_t>::max(), 1}, sx::Data{1}}),
       std::numeric_limits<std::uint32_t>::max(), 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sixel_image_size(c.sixel), std::make_pair(c.width, c.height)) << c.name;
  }
}

TEST(SixelPaintTest, DefaultColourIsGreenOnRegisterZero) {
  // Bits 0 and 2 are set, so rows 0 and 2 are painted and row 1 shows the background.
  SixelCanvas canvas = paint(sixel_of({sx::Data{0b000101}}));
  ASSERT_EQ(canvas.width, 1u);
  ASSERT_EQ(canvas.height, 6u);
  EXPECT_EQ(pixel(canvas, 0, 0), std::make_pair(0x00FF00u, std::uint8_t{255}));
  // Register 0 is black by default, which shows that the green comes from the painter's starting
  // colour and not from a register.
  EXPECT_EQ(pixel(canvas, 0, 1), std::make_pair(0x000000u, std::uint8_t{255}));
  EXPECT_EQ(pixel(canvas, 0, 2), std::make_pair(0x00FF00u, std::uint8_t{255}));
}

TEST(SixelPaintTest, BackgroundFromRegisterZeroOrTransparent) {
  SixelColorMap colors = default_sixel_color_map();
  colors[0] = RgbColor{0x102030};
  // Only the top pixel of the first of two columns is painted, so the pixel at 1, 3 is pure
  // background.
  Sixel s = sixel_of({sx::Data{1}}, 2, 6);
  auto canvas = paint_sixel(s, colors);
  ASSERT_TRUE(canvas);
  EXPECT_EQ(pixel(*canvas, 1, 3), std::make_pair(0x102030u, std::uint8_t{255}));

  // The same image again with only this flag changed. The background loses its colour and alpha,
  // while painted pixels stay opaque.
  s.background_is_transparent = true;
  canvas = paint_sixel(s, colors);
  ASSERT_TRUE(canvas);
  EXPECT_EQ(pixel(*canvas, 1, 3), std::make_pair(0u, std::uint8_t{0}));
  EXPECT_EQ(pixel(*canvas, 0, 0), std::make_pair(0x00FF00u, std::uint8_t{255}));
}

TEST(SixelPaintTest, DefinedAndMissingRegisters) {
  SixelColorMap colors = default_sixel_color_map();
  auto& logs = test_support::CaptureLogger::instance();
  logs.clear();
  auto canvas = paint_sixel(
      sixel_of({sx::DefineColorMapRGB{1, RgbColor{0xABCDEF}}, sx::SelectColorMapEntry{1},
                sx::Data{1}, sx::SelectColorMapEntry{300}, sx::Data{1}}),
      colors);
  ASSERT_TRUE(canvas);
  EXPECT_EQ(pixel(*canvas, 0, 0).first, 0xABCDEFu);
  EXPECT_EQ(pixel(*canvas, 1, 0).first, 0xFFFFFFu);
  // The definition has been written to the caller's map and replaces the default of register 1.
  EXPECT_EQ(colors.at(1), RgbColor{0xABCDEF});
  const auto records = logs.records_for(kSixelLogTarget);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, logging::Level::Error);
  EXPECT_EQ(records[0].message, "sixel selected noexistent colormap entry 300");
}

TEST(SixelPaintTest, RasterClipsPainting) {
  // The data is 20 columns wide and has a second band, against a raster of 10 by 6. The extra
  // columns and the whole second band must be dropped without writing outside the canvas.
  SixelCanvas canvas = paint(sixel_of({sx::Repeat{20, 63}, sx::NewLine{}, sx::Data{63}}, 10, 6));
  ASSERT_EQ(canvas.width, 10u);
  ASSERT_EQ(canvas.height, 6u);
  // The last pixel inside the raster is still painted.
  EXPECT_EQ(pixel(canvas, 9, 5).first, 0x00FF00u);
}

TEST(SixelPaintTest, OnlyThePaintedBandsAreHeld) {
  // A declared canvas far taller than the data: the rows below the last band
  // are background, held as one pixel until the picture is read.
  SixelColorMap colors = default_sixel_color_map();
  colors[0] = RgbColor{0x102030};
  auto canvas = paint_sixel(sixel_of({sx::Data{1}, sx::NewLine{}, sx::Data{2}}, 4, 3000), colors);
  ASSERT_TRUE(canvas);
  EXPECT_EQ(canvas->height, 3000u);
  // Two bands of six rows, although 3000 rows are declared.
  EXPECT_EQ(canvas->head_rows(), 12u);
  // Data 2 sets bit 1, the second pixel of the second band, which is row 6 + 1 = 7.
  EXPECT_EQ(pixel(*canvas, 0, 7), std::make_pair(0x00FF00u, std::uint8_t{255}));
  EXPECT_EQ(pixel(*canvas, 3, 2999), std::make_pair(0x102030u, std::uint8_t{255}));
  // Asking for the whole picture fills in the rows that were not held, so its size is that of the
  // declared canvas.
  const auto whole = canvas->pixels();
  ASSERT_EQ(whole.size(), 4u * 3000 * 4);
  // The red byte of the last pixel, column 3 of row 2999, taken from the background 0x102030.
  EXPECT_EQ(whole[(2999 * 4 + 3) * 4], 0x10);

  // Commands that paint nothing hold no rows at all.
  auto blank = paint_sixel(sixel_of({sx::NewLine{}, sx::NewLine{}}, 4, 30), colors);
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->head_rows(), 0u);
}

TEST(SixelPaintTest, HslConversion) {
  struct Case {
    std::uint16_t hue;
    std::uint8_t saturation, lightness;
    std::uint32_t rgb;
  };
  // Sixel hue 0 is blue, 120 red, 240 green.
  const Case cases[] = {
      {0, 100, 50, 0x0000FF},  {120, 100, 50, 0xFF0000}, {240, 100, 50, 0x00FF00},
      {60, 100, 50, 0xFF00FF}, {0, 0, 50, 0x808080},     {0, 0, 100, 0xFFFFFF},
      {0, 0, 0, 0x000000},     {480, 100, 50, 0xFF0000},
  };
  // The row with hue 480 covers the wrap past a full turn and must match hue 120. The row with no
  // saturation checks rounding, as half lightness gives 0x80.
  for (const Case& c : cases) {
    EXPECT_EQ(sixel_hsl_to_rgb(c.hue, c.saturation, c.lightness).bits, c.rgb)
        << c.hue << " " << int{c.saturation} << " " << int{c.lightness};
  }
}

TEST(SixelPaintTest, OversizedAndEmptyImagesAreRefused) {
  SixelColorMap colors = default_sixel_color_map();
  // 6000 x 6000 pixels of 4 bytes are 144000000 bytes, which is over the limit named in the
  // message.
  auto big = paint_sixel(sixel_of({sx::Data{1}}, 6000, 6000), colors);
  ASSERT_FALSE(big);
  EXPECT_EQ(big.error().to_string(),
            "Ignoring image data for image with dimensions 6000x6000 because required RAM "
            "144000000 > max allowed 100000000");
  // A colour definition paints no column, so the measured size is 0x0 and the image is refused.
  auto empty = paint_sixel(sixel_of({sx::DefineColorMapRGB{3, RgbColor{1}}}), colors);
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().to_string(), "Ignoring image with 0x0 dimensions");
}

// ---- placement through the terminal (cells of 10 x 20 pixels) ----

const cell::Rgba8* placed_pixels(const testing::TestTerminal& t, std::size_t x,
                                 VisibleRowIndex y) {
  auto tiles = tiles_at(t, x, y);
  // Null stands for a cell without an image as well as for image data in another form, so callers
  // assert on the pointer before reading it. It owns nothing.
  if (tiles.empty()) return nullptr;
  return (*tiles[0].data->data()).get_if<cell::Rgba8>();
}

TEST(SixelImageTest, PlacesAtTheCursorAndEndsOnTheLastRow) {
  auto t = testing::make_terminal(80, 24);
  t->cursor.x = 3;
  t->cursor.y = 1;
  // 25 pixels at 10 per cell round up to 3 columns, and 45 at 20 per cell to 3 rows. From column 3
  // and row 1 the image therefore covers columns 3 to 5 and rows 1 to 3.
  show_sixel(*t, sixel_of({sx::Repeat{25, 63}}, 25, 45));  // 3 columns, 3 rows
  auto box = tile_box(t);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->left, 3u);
  EXPECT_EQ(box->right, 5u);
  EXPECT_EQ(box->top, 1);
  EXPECT_EQ(box->bottom, 3);
  // The cursor keeps its starting column and moves down to the last row of the image.
  EXPECT_EQ(t->cursor_pos().x, 3u);
  EXPECT_EQ(t->cursor_pos().y, 3);
  const cell::Rgba8* rgba = placed_pixels(t, 3, 1);
  ASSERT_TRUE(rgba);
  EXPECT_EQ(rgba->width, 25u);
  EXPECT_EQ(rgba->height, 45u);
}

TEST(SixelImageTest, DisplayModePlacesTopLeftAndKeepsTheCursor) {
  auto t = testing::make_terminal(80, 24);
  t->cursor.x = 30;
  t->cursor.y = 10;
  t->modes.sixel_display_mode = true;
  // One column of six pixels fits in a single cell. It must land in the corner even though the
  // cursor is elsewhere, and the cursor must be back in its place afterwards.
  show_sixel(*t, sixel_of({sx::Data{63}}));
  auto box = tile_box(t);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->left, 0u);
  EXPECT_EQ(box->top, 0);
  EXPECT_EQ(box->count, 1u);
  EXPECT_EQ(t->cursor_pos().x, 30u);
  EXPECT_EQ(t->cursor_pos().y, 10);
}

TEST(SixelImageTest, SharedRegistersPersistUnlessPrivate) {
  auto t = testing::make_terminal(80, 24);
  t->modes.use_private_color_registers_for_each_graphic = true;
  show_sixel(*t, sixel_of({sx::DefineColorMapRGB{1, RgbColor{0x112233}}, sx::Data{1}}));
  // The image redefined its private copy, so the terminal's register still has the default colour.
  EXPECT_EQ(t->sixel_color_map.at(1), RgbColor{0x3333CC});

  t->modes.use_private_color_registers_for_each_graphic = false;
  show_sixel(*t, sixel_of({sx::DefineColorMapRGB{1, RgbColor{0x112233}}, sx::Data{1}}));
  EXPECT_EQ(t->sixel_color_map.at(1), RgbColor{0x112233});
  // Moves away from the earlier images, so the tile read below can only belong to the next one.
  t->cursor.x = 10;
  t->cursor.y = 10;
  // Selects register 1 without defining it, so the colour can only come from the definition the
  // previous image left behind.
  show_sixel(*t, sixel_of({sx::SelectColorMapEntry{1}, sx::Data{1}}));
  const cell::Rgba8* rgba = placed_pixels(t, 10, 10);
  ASSERT_TRUE(rgba);
  EXPECT_EQ(rgba->data[0], 0x11);
  EXPECT_EQ(rgba->data[1], 0x22);
  EXPECT_EQ(rgba->data[2], 0x33);
}

TEST(SixelImageTest, RefusedImageLeavesTheScreenAlone) {
  auto t = testing::make_terminal(80, 24);
  auto& logs = test_support::CaptureLogger::instance();
  logs.clear();
  // Painting already fails at the size check, so nothing is placed and the cursor does not move.
  show_sixel(*t, sixel_of({sx::Data{1}}, 6000, 6000));
  EXPECT_FALSE(tile_box(t));
  EXPECT_EQ(t->cursor_pos().x, 0u);
  const auto records = logs.records_for(kSixelLogTarget);
  ASSERT_EQ(records.size(), 1u);
  // A result of 0 from rfind with position 0 means that the message starts with this text.
  EXPECT_EQ(records[0].message.rfind("Ignoring image data for image with dimensions 6000x6000", 0),
            0u);
}

TEST(SixelImageTest, NoPixelSizeLogsThePlacementError) {
  // Cells of 0 by 0 pixels make it impossible to work out how many cells an image covers. Painting
  // succeeds, and the error comes from the placement step, as the prefix of the message shows.
  auto t = testing::make_pixel_terminal(80, 24, 0, 0);
  auto& logs = test_support::CaptureLogger::instance();
  logs.clear();
  show_sixel(*t, sixel_of({sx::Data{1}}));
  EXPECT_FALSE(tile_box(t));
  const auto records = logs.records_for(kSixelLogTarget);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].message,
            "set sixel image: refusing to display image: terminal has no cell pixel dimensions "
            "(WxH: 0x0)");
}

TEST(SixelImageTest, ArrivesThroughTheParser) {
  auto t = testing::make_terminal(80, 24);
  // The text ab puts the cursor in column 2. The sequence declares 12 by 30 pixels, defines
  // register 1 as pure red, selects it and paints twelve columns; a ~ sets all six bits.
  t.feed("ab\x1bPq\"1;1;12;30#1;2;100;0;0#1~~~~~~~~~~~~\x1b\\");
  auto box = tile_box(t);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->left, 2u);
  // 12 pixels need 2 columns and 30 pixels need 2 rows, hence columns 2 to 3 and rows 0 to 1.
  EXPECT_EQ(box->right, 3u);
  EXPECT_EQ(box->bottom, 1);
  const cell::Rgba8* rgba = placed_pixels(t, 2, 0);
  ASSERT_TRUE(rgba);
  EXPECT_EQ(rgba->width, 12u);
  EXPECT_EQ(rgba->height, 30u);
  EXPECT_EQ(rgba->data[0], 0xFF);  // 100% red
}

TEST(SixelImageTest, ALargeDeclaredCanvasIsSharedAndNamedByItsWholePixels) {
  auto t = testing::make_terminal(80, 24);
  const std::string image = "\x1bPq\"1;1;400;3000#1;2;100;0;0#1~~~~\x1b\\";
  t.feed(image);
  auto first = tiles_at(t, 0, 0);
  ASSERT_FALSE(first.empty());
  // Keeps hold of the first image, so the last check compares against an object that still exists.
  const cell::SharedImageData shown = first[0].data;
  // The length is that of the full picture, though the painter held only the six rows of one band.
  EXPECT_EQ(shown->byte_len(), 400u * 3000 * 4);
  // Register 0 is black: four red columns in the first band, black elsewhere.
  std::vector<std::uint8_t> expected(400u * 3000 * 4);
  for (std::size_t i = 0; i < expected.size(); i += 4) expected[i + 3] = 255;
  for (std::size_t row = 0; row < 6; ++row) {
    for (std::size_t col = 0; col < 4; ++col) expected[(row * 400 + col) * 4] = 0xFF;
  }
  // The hash has to be that of the complete pixels. An image delivered with every row present
  // would otherwise get a different identity from the same picture held in part.
  EXPECT_EQ(shown->hash(), blob_store::sha256(expected));

  // Moves the cursor home and sends the same image again.
  t.feed("\x1b[H" + image);
  auto again = tiles_at(t, 0, 0);
  ASSERT_FALSE(again.empty());
  // Equal content must lead to the same stored image and not to a second copy.
  EXPECT_EQ(again[0].data, shown);
}

}  // namespace
}  // namespace term
