// Glyph loading: rendering outlines, refusing SVG and COLR version 1 glyphs,
// outlines as drawing operations, clip boxes and composite modes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "font/raster/composite-mode.h"
#include "font/raster/face.h"
#include "font/tests/font-test-support.h"

namespace font::raster {
namespace {

using ::testing::HasSubstr;

// At 96 dpi 12 points are 12 * 96 / 72 = 16 pixels per em, so glyphs loaded with scaling are about
// that size. The checks are EXPECT because the function returns a value, and gtest's ASSERT macros
// work only in functions returning void.
Face open_sized(const std::filesystem::path& path) {
  auto face = test_fonts::open_face(path);
  EXPECT_TRUE(face.has_value()) << face.error().to_string();
  EXPECT_TRUE(face->set_font_size(12.0, 96).has_value());
  return std::move(*face);
}

// FreeType returns index 0, the font's missing glyph, for a character the map lacks. A wrong
// character therefore shows up as a different glyph in the caller, not as an error here.
FT_UInt glyph_of(const Face& face, char32_t c) { return FT_Get_Char_Index(face.get(), c); }

TEST(FaceGlyphsTest, OutlineGlyphsRenderInEachMode) {
  Face face = open_sized(test_fonts::jetbrains_mono("Regular"));
  struct Case {
    FT_Render_Mode mode;
    bool bold;
    unsigned char pixel_mode;
  };
  // The plain NORMAL case has to come before the bold one, because the loop stores its ink as the
  // yardstick for the bold case.
  const Case cases[] = {
      {FT_RENDER_MODE_NORMAL, false, FT_PIXEL_MODE_GRAY},
      {FT_RENDER_MODE_NORMAL, true, FT_PIXEL_MODE_GRAY},
      {FT_RENDER_MODE_MONO, false, FT_PIXEL_MODE_MONO},
      {FT_RENDER_MODE_LCD, false, FT_PIXEL_MODE_LCD},
  };
  // Sums the bytes of a bitmap as a measure of how much is painted. Rows start at multiples of
  // pitch, which may exceed width because of padding. The sum takes one byte per pixel, which
  // holds for the grey bitmaps it is called on but not for MONO, where a byte packs eight pixels.
  const auto ink = [](const FT_Bitmap& b) {
    long total = 0;
    for (unsigned r = 0; r < b.rows; ++r) {
      for (unsigned x = 0; x < b.width; ++x) total += b.buffer[r * b.pitch + x];
    }
    return total;
  };
  long regular_ink = 0;
  for (const Case& c : cases) {
    // FreeType reuses a face's glyph slot on the next load, so what a later case needs is kept as
    // a number and not as a pointer to the bitmap.
    auto slot = face.load_and_render_glyph(glyph_of(face, 'W'), FT_LOAD_DEFAULT, c.mode, c.bold);
    ASSERT_TRUE(slot.has_value()) << slot.error().to_string();
    EXPECT_EQ((*slot)->bitmap.pixel_mode, c.pixel_mode);
    EXPECT_GT((*slot)->bitmap.rows, 8u);
    if (c.mode == FT_RENDER_MODE_NORMAL && !c.bold) regular_ink = ink((*slot)->bitmap);
    if (c.bold) {
      // Emboldening must add more than a tenth: with 1000 for the regular glyph, the bold one
      // needs over 1100. Multiplying before dividing keeps the integer arithmetic from rounding 11
      // / 10 down to 1.
      EXPECT_GT(ink((*slot)->bitmap), regular_ink * 11 / 10) << "emboldened";
    }
  }
  // SFNT fonts number their glyphs with 16 bits, so an index of a million is out of range whatever
  // version of the font is installed.
  auto missing = face.load_and_render_glyph(1'000'000, FT_LOAD_DEFAULT, FT_RENDER_MODE_NORMAL, false);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().kind(), GlyphLoadError::Kind::Failed);
  EXPECT_THAT(missing.error().to_string(),
              HasSubstr("load_and_render_glyph: FT_Load_Glyph glyph_index:1000000: FreeType error"));
}

// FreeType 2.12 finds no COLR version 1 paint in the fonts fontTools builds
// (it does read their version 0 layers), so the refusal of COLR version 1
// glyphs cannot be shown here; glyphs without a paint render as usual.
TEST(FaceGlyphsTest, GlyphsOfAColourFontWithoutPaintRender) {
  Face face = open_sized(test_fonts::generated("colr1.ttf"));
  // Colour is requested, yet the result must be a grey coverage bitmap, which shows that the
  // ordinary outline was rendered.
  auto plain = face.load_and_render_glyph(glyph_of(face, 'A'), FT_LOAD_COLOR,
                                          FT_RENDER_MODE_NORMAL, false);
  ASSERT_TRUE(plain.has_value()) << plain.error().to_string();
  EXPECT_EQ((*plain)->bitmap.pixel_mode, FT_PIXEL_MODE_GRAY);
}

TEST(FaceGlyphsTest, SvgGlyphsAreRefused) {
  Face face = open_sized(test_fonts::generated("svg.ttf"));
  // The refusal depends on the load flags as well as on the glyph: the same index is refused with
  // FT_LOAD_COLOR and renders without it.
  auto slot =
      face.load_and_render_glyph(glyph_of(face, 'A'), FT_LOAD_COLOR, FT_RENDER_MODE_NORMAL, false);
  ASSERT_FALSE(slot.has_value());
  EXPECT_EQ(slot.error().kind(), GlyphLoadError::Kind::IsSvg);
  EXPECT_EQ(slot.error().to_string(), "Glyph is SVG");
  // Without colour the outline is used.
  EXPECT_TRUE(face.load_and_render_glyph(glyph_of(face, 'A'), FT_LOAD_DEFAULT,
                                         FT_RENDER_MODE_NORMAL, false)
                  .has_value());
}

TEST(FaceGlyphsTest, OutlinesDecomposeIntoDrawOps) {
  Face face = open_sized(test_fonts::generated("colr1.ttf"));
  // Unscaled, the square of the test font: (100, 0) to (500, 700) in font units.
  auto ops = face.load_glyph_outline(glyph_of(face, 'A'), FT_LOAD_NO_SCALE);
  ASSERT_TRUE(ops.has_value()) << ops.error().to_string();
  // Coordinates come back as the outline's integers divided by 65536, even for unscaled font
  // units. The square's top edge at 700 is thus expected at 700 / 65536, about 0.0107.
  const float u = 1.0f / 65536.0f;
  // Comparing the text forms makes a failure print both paths in full. The contour is closed by an
  // explicit line back to its start before ClosePath, and y keeps pointing up as in the font.
  EXPECT_EQ(to_string(*ops), to_string(std::vector<DrawOp>{
                                 MoveTo{100 * u, 0}, LineTo{100 * u, 700 * u},
                                 LineTo{500 * u, 700 * u}, LineTo{500 * u, 0},
                                 LineTo{100 * u, 0}, ClosePath{}}));

  // Curves come as quadratic segments in a TrueType font.
  Face curved = open_sized(test_fonts::jetbrains_mono("Regular"));
  // This outline is scaled and hinted, so its points depend on the font's version; just the kinds
  // of operation are checked.
  auto o = curved.load_glyph_outline(glyph_of(curved, 'o'), FT_LOAD_DEFAULT);
  ASSERT_TRUE(o.has_value());
  EXPECT_TRUE(std::holds_alternative<MoveTo>(o->front()));
  EXPECT_TRUE(std::holds_alternative<ClosePath>(o->back()));
  EXPECT_TRUE(std::any_of(o->begin(), o->end(),
                          [](const DrawOp& op) { return std::holds_alternative<QuadTo>(op); }));

  // A glyph without contours is a success with an empty path, which callers must tell apart from
  // an error.
  auto space = curved.load_glyph_outline(glyph_of(curved, ' '), FT_LOAD_DEFAULT);
  ASSERT_TRUE(space.has_value());
  EXPECT_TRUE(space->empty());

  auto bitmap_face = test_fonts::open_face(test_fonts::kTerminus);
  ASSERT_TRUE(bitmap_face.has_value());
  ASSERT_TRUE(bitmap_face->set_font_size(16.0, 72).has_value());
  // Terminus yields a bitmap instead of an outline here. The error ends in FreeType's four-letter
  // tag for the glyph format, which is "bits" for bitmaps.
  auto bitmap = bitmap_face->load_glyph_outline(glyph_of(*bitmap_face, 'A'), FT_LOAD_DEFAULT);
  ASSERT_FALSE(bitmap.has_value());
  EXPECT_EQ(bitmap.error().to_string(),
            "Expected FT_COLR_PAINTFORMAT_GLYPH to be an outline, got bits");
}

TEST(FaceGlyphsTest, GlyphsWithoutClipBoxAreAnError) {
  Face face = open_sized(test_fonts::generated("colr1.ttf"));
  const FT_UInt a = glyph_of(face, 'A');
  // FreeType's clip box call answers only yes or no, so there is no error code to report and the
  // message names the call and the glyph index instead.
  auto none = face.get_color_glyph_clip_box(a);
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(none.error().to_string(),
            "FT_Get_Color_Glyph_ClipBox for glyph " + std::to_string(a) + " failed");
}

TEST(FaceGlyphsTest, CompositeModesMapToCairoOperatorsByName) {
  // The two enums are numbered differently, so a cast would not do: SRC_OVER is 3 in FreeType,
  // while OVER is 2 in cairo.
  const std::pair<FT_Composite_Mode, cairo_operator_t> cases[] = {
      {FT_COLR_COMPOSITE_CLEAR, CAIRO_OPERATOR_CLEAR},
      {FT_COLR_COMPOSITE_SRC, CAIRO_OPERATOR_SOURCE},
      {FT_COLR_COMPOSITE_SRC_OVER, CAIRO_OPERATOR_OVER},
      {FT_COLR_COMPOSITE_DEST_ATOP, CAIRO_OPERATOR_DEST_ATOP},
      {FT_COLR_COMPOSITE_PLUS, CAIRO_OPERATOR_ADD},
      {FT_COLR_COMPOSITE_SCREEN, CAIRO_OPERATOR_SCREEN},
      {FT_COLR_COMPOSITE_MULTIPLY, CAIRO_OPERATOR_MULTIPLY},
      {FT_COLR_COMPOSITE_HSL_LUMINOSITY, CAIRO_OPERATOR_HSL_LUMINOSITY},
  };
  for (const auto& [mode, op] : cases) {
    auto mapped = to_cairo_operator(mode);
    ASSERT_TRUE(mapped.has_value());
    EXPECT_EQ(*mapped, op) << mode;
  }
  // MAX marks the end of FreeType's enum and is no mode itself. It must come back as an error
  // value, not end the process.
  auto max = to_cairo_operator(FT_COLR_COMPOSITE_MAX);
  ASSERT_FALSE(max.has_value());
  EXPECT_EQ(max.error().to_string(), "internal error: entered unreachable code");
}

}  // namespace
}  // namespace font::raster
