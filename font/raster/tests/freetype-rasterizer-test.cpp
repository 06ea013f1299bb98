// The FreeType rasterizer: pixel-mode conversion of hand-made bitmaps, the
// choice of load flags and render mode, and real fonts: outlines equal to
// FreeType's own rendering, LCD, Terminus bitmap strikes and cropped emoji.

#include <cstring>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "color/linear-rgba.h"
#include "font/raster/freetype-rasterizer.h"
#include "font/tests/font-test-support.h"

namespace font::raster {
namespace {

using config::DisplayPixelGeometry;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

std::uint8_t srgb(std::uint8_t v) { return color::linear_u8_to_srgb8(v); }

FT_Bitmap make_bitmap(unsigned char mode, unsigned width, unsigned rows, int pitch,
                      std::vector<std::uint8_t>& buffer) {
  FT_Bitmap bitmap{};
  bitmap.pixel_mode = mode;
  bitmap.width = width;
  bitmap.rows = rows;
  bitmap.pitch = pitch;
  bitmap.buffer = buffer.data();
  return bitmap;
}

TEST(ConvertBitmapTest, PixelModes) {
  struct Case {
    const char* name;
    unsigned char mode;
    unsigned width, rows;
    int pitch;
    std::vector<std::uint8_t> buffer;
    DisplayPixelGeometry geometry;
    std::size_t out_width, out_height;
    std::vector<std::uint8_t> out;
    bool has_color;
  };
  const std::vector<std::uint8_t> W(4, 0xFF), O(4, 0);
  auto cat = [](std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  const std::vector<Case> cases = {
      // Width 10 reads two bytes; the last six bits of the second are ignored.
      {"mono",
       FT_PIXEL_MODE_MONO,
       10,
       1,
       2,
       {0b1010'0000, 0b0111'1111},
       DisplayPixelGeometry::RGB,
       10,
       1,
       cat({W, O, W, O, O, O, O, O, O, W}),
       false},
      {"gray",
       FT_PIXEL_MODE_GRAY,
       2,
       1,
       2,
       {0, 100},
       DisplayPixelGeometry::RGB,
       2,
       1,
       {0, 0, 0, 0, srgb(100), srgb(100), srgb(100), 100},
       false},
      {"lcd rgb",
       FT_PIXEL_MODE_LCD,
       3,
       1,
       3,
       {10, 200, 50},
       DisplayPixelGeometry::RGB,
       1,
       1,
       {srgb(10), srgb(200), srgb(50), 200},
       true},
      {"lcd bgr",
       FT_PIXEL_MODE_LCD,
       3,
       1,
       3,
       {10, 200, 50},
       DisplayPixelGeometry::BGR,
       1,
       1,
       {srgb(50), srgb(200), srgb(10), 200},
       true},
      {"lcd too narrow",
       FT_PIXEL_MODE_LCD,
       2,
       1,
       2,
       {1, 2},
       DisplayPixelGeometry::RGB,
       0,
       0,
       {},
       true},
      {"lcd_v",
       FT_PIXEL_MODE_LCD_V,
       1,
       3,
       1,
       {30, 40, 250},
       DisplayPixelGeometry::BGR,
       1,
       1,
       {srgb(250), srgb(40), srgb(30), 250},
       true},
      {"lcd_v too short",
       FT_PIXEL_MODE_LCD_V,
       1,
       2,
       1,
       {30, 40},
       DisplayPixelGeometry::RGB,
       0,
       0,
       {},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> buffer = c.buffer;
    auto glyph = convert_bitmap(make_bitmap(c.mode, c.width, c.rows, c.pitch, buffer), 3, 7, true,
                                c.geometry);
    ASSERT_TRUE(glyph.has_value()) << glyph.error().to_string();
    EXPECT_EQ(glyph->width, c.out_width);
    EXPECT_EQ(glyph->height, c.out_height);
    EXPECT_THAT(glyph->data, ElementsAreArray(c.out));
    EXPECT_EQ(glyph->has_color, c.has_color);
    EXPECT_EQ(glyph->bearing_x, 3);
    EXPECT_EQ(glyph->bearing_y, 7);
  }
}

TEST(ConvertBitmapTest, UnhandledModesAreErrors) {
  std::vector<std::uint8_t> buffer(16);
  for (auto [mode, name] : {std::pair{FT_PIXEL_MODE_GRAY2, "Gray2"},
                            {FT_PIXEL_MODE_GRAY4, "Gray4"},
                            {FT_PIXEL_MODE_NONE, "None"}}) {
    auto glyph =
        convert_bitmap(make_bitmap(mode, 2, 2, 2, buffer), 0, 0, false, DisplayPixelGeometry::RGB);
    ASSERT_FALSE(glyph.has_value());
    EXPECT_EQ(glyph.error().to_string(), std::string("unhandled pixel mode: ") + name);
  }
}

TEST(ConvertBitmapTest, ColourBitmapsAreCroppedToTheirInk) {
  // A 20 × 20 square with a transparent border of 2 pixels.
  std::vector<std::uint8_t> buffer(20 * 20 * 4, 0);
  for (unsigned y = 2; y < 18; ++y) {
    for (unsigned x = 2; x < 18; ++x) {
      std::uint8_t* p = &buffer[(y * 20 + x) * 4];
      p[0] = static_cast<std::uint8_t>(x);  // B
      p[1] = static_cast<std::uint8_t>(y);  // G
      p[2] = 9;                             // R
      p[3] = 200;
    }
  }
  auto glyph = convert_bitmap(make_bitmap(FT_PIXEL_MODE_BGRA, 20, 20, 80, buffer), 10, 20, true,
                              DisplayPixelGeometry::RGB);
  ASSERT_TRUE(glyph.has_value()) << glyph.error().to_string();
  EXPECT_EQ(glyph->width, 16u);
  EXPECT_EQ(glyph->height, 16u);
  EXPECT_DOUBLE_EQ(glyph->bearing_x, 10.0 * 16 / 20);
  EXPECT_DOUBLE_EQ(glyph->bearing_y, 20.0 * 16 / 20);
  EXPECT_TRUE(glyph->has_color);
  // The first pixel is source pixel (2, 2), turned from B, G, R, A to the
  // R, G, B, A of every other glyph.
  EXPECT_THAT(std::vector<std::uint8_t>(glyph->data.begin(), glyph->data.begin() + 4),
              ElementsAreArray({9, 2, 2, 200}));

  std::vector<std::uint8_t> none;
  auto empty = convert_bitmap(make_bitmap(FT_PIXEL_MODE_BGRA, 0, 5, 0, none), 4, 4, true,
                              DisplayPixelGeometry::RGB);
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->width, 0u);
  EXPECT_FALSE(empty->has_color);
  EXPECT_EQ(empty->bearing_x, 0);

  auto short_pitch = convert_bitmap(make_bitmap(FT_PIXEL_MODE_BGRA, 20, 20, 40, buffer), 0, 0, true,
                                    DisplayPixelGeometry::RGB);
  ASSERT_FALSE(short_pitch.has_value());
  EXPECT_THAT(short_pitch.error().to_string(),
              HasSubstr("width=20, height=20 and pitch=40.Expected pitch=80. format is Bgra"));
}

std::unique_ptr<FreeTypeRasterizer> rasterizer_for(
    const std::filesystem::path& path, const FontOptions& options = {},
    DisplayPixelGeometry geometry = DisplayPixelGeometry::RGB,
    std::optional<FreeTypeLoadTarget> font_target = {}) {
  auto parsed = test_fonts::parsed_font(path);
  EXPECT_TRUE(parsed.has_value()) << parsed.error().to_string();
  parsed->freetype_load_target = font_target;
  auto rasterizer = FreeTypeRasterizer::from_locator(*parsed, geometry, options);
  EXPECT_TRUE(rasterizer.has_value()) << rasterizer.error().to_string();
  return std::move(*rasterizer);
}

TEST(FreeTypeRasterizerTest, LoadFlagsAndRenderMode) {
  const auto jb = test_fonts::jetbrains_mono("Regular");
  FontOptions plain;
  auto r = rasterizer_for(jb, plain);
  EXPECT_EQ(r->load_flags(96), FT_LOAD_COLOR) << "hinted below 100 dpi";
  EXPECT_EQ(r->load_flags(144), FT_LOAD_COLOR | FT_LOAD_NO_HINTING);
  EXPECT_EQ(r->render_mode(), FT_RENDER_MODE_NORMAL);

  // The font's own load target does not choose the render mode.
  auto light = rasterizer_for(jb, plain, DisplayPixelGeometry::RGB, FreeTypeLoadTarget::Light);
  EXPECT_EQ(light->load_flags(96), FT_LOAD_COLOR | FT_LOAD_TARGET_LIGHT);
  EXPECT_EQ(light->render_mode(), FT_RENDER_MODE_NORMAL);

  FontOptions configured;
  configured.freetype_load_flags = FT_LOAD_NO_BITMAP;
  configured.freetype_load_target = FreeTypeLoadTarget::HorizontalLcd;
  auto lcd = rasterizer_for(jb, configured);
  EXPECT_EQ(lcd->load_flags(144), FT_LOAD_COLOR | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LCD);
  EXPECT_EQ(lcd->render_mode(), FT_RENDER_MODE_LCD);
  configured.freetype_render_target = FreeTypeLoadTarget::Mono;
  EXPECT_EQ(rasterizer_for(jb, configured)->render_mode(), FT_RENDER_MODE_MONO);
}

// FreeType's own rendering of the glyph of `c`, through a face of its own.
struct Reference {
  unsigned width, rows;
  int left, top;
  std::vector<std::uint8_t> pixels;  // rows × width, one byte each
  FT_UInt glyph;
};

Reference freetype_render(const std::filesystem::path& path, char32_t c, std::uint32_t dpi,
                          FT_Int32 flags, FT_Render_Mode mode) {
  auto face = test_fonts::open_face(path);
  EXPECT_TRUE(face.has_value());
  EXPECT_TRUE(face->set_font_size(12.0, dpi).has_value());
  FT_Face ft = face->get();
  Reference ref{};
  ref.glyph = FT_Get_Char_Index(ft, c);
  EXPECT_EQ(FT_Load_Glyph(ft, ref.glyph, flags), 0);
  EXPECT_EQ(FT_Render_Glyph(ft->glyph, mode), 0);
  const FT_Bitmap& b = ft->glyph->bitmap;
  ref.width = b.width;
  ref.rows = b.rows;
  ref.left = ft->glyph->bitmap_left;
  ref.top = ft->glyph->bitmap_top;
  for (unsigned y = 0; y < b.rows; ++y) {
    ref.pixels.insert(ref.pixels.end(), b.buffer + y * b.pitch, b.buffer + y * b.pitch + b.width);
  }
  return ref;
}

TEST(FreeTypeRasterizerTest, OutlinesEqualFreeTypesOwnRendering) {
  const auto jb = test_fonts::jetbrains_mono("Regular");
  for (std::uint32_t dpi : {96u, 144u}) {
    for (char32_t c : {U'g', U'@', U'W'}) {
      SCOPED_TRACE(testing::Message() << "dpi " << dpi << " char " << static_cast<char>(c));
      const FT_Int32 flags = FT_LOAD_COLOR | (dpi >= 100 ? FT_LOAD_NO_HINTING : 0);
      const Reference ref = freetype_render(jb, c, dpi, flags, FT_RENDER_MODE_NORMAL);
      auto glyph = rasterizer_for(jb)->rasterize_glyph(ref.glyph, 12.0, dpi);
      ASSERT_TRUE(glyph.has_value()) << glyph.error().to_string();
      ASSERT_EQ(glyph->width, ref.width);
      ASSERT_EQ(glyph->height, ref.rows);
      EXPECT_EQ(glyph->bearing_x, ref.left);
      EXPECT_EQ(glyph->bearing_y, ref.top);
      EXPECT_TRUE(glyph->is_scaled);
      EXPECT_FALSE(glyph->has_color);
      std::vector<std::uint8_t> alpha, expected_rgba;
      for (std::size_t i = 0; i < ref.pixels.size(); ++i) {
        const std::uint8_t g = ref.pixels[i];
        expected_rgba.insert(expected_rgba.end(), {srgb(g), srgb(g), srgb(g), g});
      }
      EXPECT_EQ(glyph->data, expected_rgba);
    }
  }
}

TEST(FreeTypeRasterizerTest, LcdRenderingInBothSubpixelOrders) {
  const auto jb = test_fonts::jetbrains_mono("Regular");
  FontOptions options;
  options.freetype_load_target = FreeTypeLoadTarget::HorizontalLcd;
  const Reference ref =
      freetype_render(jb, U'e', 96, FT_LOAD_COLOR | FT_LOAD_TARGET_LCD, FT_RENDER_MODE_LCD);
  auto rgb =
      rasterizer_for(jb, options, DisplayPixelGeometry::RGB)->rasterize_glyph(ref.glyph, 12.0, 96);
  auto bgr =
      rasterizer_for(jb, options, DisplayPixelGeometry::BGR)->rasterize_glyph(ref.glyph, 12.0, 96);
  ASSERT_TRUE(rgb.has_value() && bgr.has_value());
  ASSERT_EQ(rgb->width, ref.width / 3);
  ASSERT_EQ(rgb->height, ref.rows);
  ASSERT_EQ(bgr->data.size(), rgb->data.size());
  bool any_fringe = false;
  for (std::size_t p = 0; p < rgb->width * rgb->height; ++p) {
    const std::uint8_t* raw = &ref.pixels[(p / rgb->width) * ref.width + (p % rgb->width) * 3];
    const std::uint8_t* a = &rgb->data[p * 4];
    const std::uint8_t* b = &bgr->data[p * 4];
    ASSERT_EQ(a[0], srgb(raw[0]));
    ASSERT_EQ(a[3], std::max({raw[0], raw[1], raw[2]}));
    ASSERT_EQ(b[0], a[2]);
    ASSERT_EQ(b[2], a[0]);
    ASSERT_EQ(b[1], a[1]);
    any_fringe = any_fringe || a[0] != a[2];
  }
  EXPECT_TRUE(any_fringe) << "sub-pixel rendering colours the edges";
}

TEST(FreeTypeRasterizerTest, TerminusBitmapStrikesAreMonochrome) {
  // 12 points at 96 dpi is 16 pixels, one of Terminus's strikes.
  auto face = test_fonts::open_face(test_fonts::kTerminus);
  ASSERT_TRUE(face.has_value());
  const FT_UInt glyph_a = FT_Get_Char_Index(face->get(), 'A');
  auto glyph = rasterizer_for(test_fonts::kTerminus)->rasterize_glyph(glyph_a, 12.0, 96);
  ASSERT_TRUE(glyph.has_value()) << glyph.error().to_string();
  EXPECT_FALSE(glyph->is_scaled);
  EXPECT_FALSE(glyph->has_color);
  ASSERT_EQ(glyph->data.size(), glyph->width * glyph->height * 4);
  EXPECT_GT(glyph->height, 8u);
  EXPECT_LE(glyph->height, 16u);
  std::size_t set = 0;
  for (std::size_t i = 0; i < glyph->data.size(); i += 4) {
    const std::uint8_t v = glyph->data[i];
    ASSERT_TRUE(v == 0 || v == 255);
    ASSERT_EQ(glyph->data[i + 3], v);
    set += v == 255;
  }
  EXPECT_GT(set, 10u);
  // The same bits as FreeType's strike.
  ASSERT_TRUE(face->set_font_size(12.0, 96).has_value());
  ASSERT_EQ(FT_Load_Glyph(face->get(), glyph_a, FT_LOAD_COLOR), 0);
  const FT_Bitmap& b = face->get()->glyph->bitmap;
  ASSERT_EQ(b.pixel_mode, FT_PIXEL_MODE_MONO);
  ASSERT_EQ(b.width, glyph->width);
  for (unsigned y = 0; y < b.rows; ++y) {
    for (unsigned x = 0; x < b.width; ++x) {
      const bool bit = (b.buffer[y * b.pitch + x / 8] >> (7 - x % 8)) & 1;
      ASSERT_EQ(glyph->data[(y * b.width + x) * 4] == 255, bit) << x << "," << y;
    }
  }
}

TEST(FreeTypeRasterizerTest, ColourEmojiBitmapsAreCroppedWithScaledBearings) {
  auto face = test_fonts::open_face(test_fonts::kNotoColorEmoji);
  ASSERT_TRUE(face.has_value());
  ASSERT_TRUE(face->set_font_size(12.0, 96).has_value());
  FT_Face ft = face->get();
  const FT_UInt grin = FT_Get_Char_Index(ft, 0x1F600);
  ASSERT_EQ(FT_Load_Glyph(ft, grin, FT_LOAD_COLOR), 0);
  const FT_Bitmap& b = ft->glyph->bitmap;
  ASSERT_EQ(b.pixel_mode, FT_PIXEL_MODE_BGRA);
  const unsigned full_width = b.width, full_rows = b.rows;
  const int left = ft->glyph->bitmap_left, top = ft->glyph->bitmap_top;

  auto glyph = rasterizer_for(test_fonts::kNotoColorEmoji)->rasterize_glyph(grin, 12.0, 96);
  ASSERT_TRUE(glyph.has_value()) << glyph.error().to_string();
  EXPECT_TRUE(glyph->has_color);
  EXPECT_FALSE(glyph->is_scaled) << "a fixed strike";
  ASSERT_GT(glyph->width, 50u);
  EXPECT_LT(glyph->width, full_width) << "the strike has a transparent margin";
  EXPECT_LE(glyph->height, full_rows);
  EXPECT_DOUBLE_EQ(glyph->bearing_x, double(left) * glyph->width / full_width);
  EXPECT_DOUBLE_EQ(glyph->bearing_y, double(top) * glyph->height / full_rows);
  // Every edge of the crop holds ink.
  const auto alpha = [&](std::size_t x, std::size_t y) {
    return glyph->data[(y * glyph->width + x) * 4 + 3];
  };
  bool top_ink = false, bottom_ink = false, left_ink = false, right_ink = false;
  for (std::size_t x = 0; x < glyph->width; ++x) {
    top_ink = top_ink || alpha(x, 0) != 0;
    bottom_ink = bottom_ink || alpha(x, glyph->height - 1) != 0;
  }
  for (std::size_t y = 0; y < glyph->height; ++y) {
    left_ink = left_ink || alpha(0, y) != 0;
    right_ink = right_ink || alpha(glyph->width - 1, y) != 0;
  }
  EXPECT_TRUE(top_ink && bottom_ink && left_ink && right_ink);
  // The grinning face is yellow: in R, G, B, A order red and green far
  // outweigh blue (in FreeType's B, G, R, A order it would be the reverse).
  double red = 0, green = 0, blue = 0;
  for (std::size_t i = 0; i < glyph->data.size(); i += 4) {
    red += glyph->data[i];
    green += glyph->data[i + 1];
    blue += glyph->data[i + 2];
  }
  EXPECT_GT(red, 2 * blue);
  EXPECT_GT(green, 2 * blue);
}

TEST(FreeTypeRasterizerTest, BadGlyphsAndFontsAreErrors) {
  auto glyph =
      rasterizer_for(test_fonts::jetbrains_mono("Regular"))->rasterize_glyph(1'000'000, 12.0, 96);
  ASSERT_FALSE(glyph.has_value());
  EXPECT_THAT(glyph.error().to_string(), HasSubstr("FT_Load_Glyph glyph_index:1000000"));

  FontDataHandle handle;
  handle.source = OnDiskSource{"/nonexistent/font.ttf"};
  ParsedFont missing(handle);
  auto rasterizer = FreeTypeRasterizer::from_locator(missing, DisplayPixelGeometry::RGB);
  ASSERT_FALSE(rasterizer.has_value());
  EXPECT_THAT(rasterizer.error().to_string(), HasSubstr("/nonexistent/font.ttf"));
}

}  // namespace
}  // namespace font::raster
