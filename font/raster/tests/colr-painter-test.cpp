// COLR version 1 painting: paint operation lists (as the walker makes them
// from a font) replayed and compared with PNG goldens in tests/data/colr/
// (TONDREL_UPDATE_GOLDENS=1 rewrites them), the same glyphs from a generated
// font where FreeType reads them, and the gradient painters and the outline
// replay on their own.

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

#include <cairo.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "font/raster/colr-painter.h"
#include "font/raster/freetype-rasterizer.h"
#include "font/tests/font-test-support.h"

namespace font::raster {
namespace {

using ::testing::HasSubstr;

// The case name is also the file name, so renaming a case means renaming its PNG.
std::filesystem::path golden_path(const std::string& name) {
  return std::filesystem::path(TONDREL_TEST_DATA_DIR) / "colr" / (name + ".png");
}

// The glyph as a cairo image (premultiplied B, G, R, A in memory).
cairo_surface_t* to_surface(const RasterizedGlyph& glyph) {
  // The caller owns the surface and must destroy it.
  cairo_surface_t* surface = cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, static_cast<int>(glyph.width), static_cast<int>(glyph.height));
  // Cairo wants a flush before its pixels are touched directly and a mark_dirty afterwards.
  cairo_surface_flush(surface);
  std::uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (std::size_t y = 0; y < glyph.height; ++y) {
    for (std::size_t x = 0; x < glyph.width; ++x) {
      // The glyph's rows are packed without padding, while the surface's rows are found through
      // cairo's stride.
      const std::uint8_t* p = &glyph.data[(y * glyph.width + x) * 4];
      std::uint8_t* q = data + y * stride + x * 4;
      // Swaps red and blue and leaves the values alone: the glyph's colours are already
      // premultiplied, as cairo expects them.
      q[0] = p[2];
      q[1] = p[1];
      q[2] = p[0];
      q[3] = p[3];
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

// Compares with the golden PNG: same size, every byte within 3.
void expect_matches_golden(const std::string& name, const RasterizedGlyph& glyph) {
  // A failed ASSERT in here returns from this helper alone, so the caller's loop goes on to its
  // next case.
  cairo_surface_t* actual = to_surface(glyph);
  // The variable just has to exist; its value is not read. The comparison below still runs, then
  // against the file just written.
  if (std::getenv("TONDREL_UPDATE_GOLDENS") != nullptr) {
    std::filesystem::create_directories(golden_path(name).parent_path());
    ASSERT_EQ(cairo_surface_write_to_png(actual, golden_path(name).c_str()), CAIRO_STATUS_SUCCESS);
  }
  cairo_surface_t* golden = cairo_image_surface_create_from_png(golden_path(name).c_str());
  // Cairo reports a missing or unreadable file through the surface's status, not through a null
  // pointer.
  ASSERT_EQ(cairo_surface_status(golden), CAIRO_STATUS_SUCCESS) << golden_path(name);
  // Both sizes must agree before the loop, which walks the two images with one stride and the
  // glyph's dimensions.
  ASSERT_EQ(cairo_image_surface_get_width(golden), static_cast<int>(glyph.width));
  ASSERT_EQ(cairo_image_surface_get_height(golden), static_cast<int>(glyph.height));
  const std::uint8_t* a = cairo_image_surface_get_data(actual);
  const std::uint8_t* g = cairo_image_surface_get_data(golden);
  const int stride = cairo_image_surface_get_stride(actual);
  // Keeps the largest difference of the whole image, so a mismatch is reported once with its size
  // and not once for each byte.
  int worst = 0;
  for (std::size_t y = 0; y < glyph.height; ++y) {
    // Counts bytes, four to a pixel, so alpha is compared like the colours.
    for (std::size_t i = 0; i < glyph.width * 4; ++i) {
      worst = std::max(worst, std::abs(int(a[y * stride + i]) - int(g[y * stride + i])));
    }
  }
  EXPECT_LE(worst, 3) << name;
  cairo_surface_destroy(golden);
  cairo_surface_destroy(actual);
}

// Font units, y up. The centre is (300, 350), the point that the rotation and the radial and sweep
// gradients below are built around.
std::vector<DrawOp> square_path() {
  return {MoveTo{100, 0}, LineTo{100, 700}, LineTo{500, 700}, LineTo{500, 0}, ClosePath{}};
}

// Reaches 50 units past the square's right edge and stays clear of its other edges. That leaves
// areas of square only, octagon only and both, which the compositing tests probe.
std::vector<DrawOp> disc_path() {
  return {MoveTo{300, 150}, LineTo{450, 150}, LineTo{550, 250}, LineTo{550, 450}, LineTo{450, 550},
          LineTo{300, 550}, LineTo{200, 450}, LineTo{200, 250}, ClosePath{}};
}

// Straight colours, not premultiplied: the half-transparent blue of the layers case is written as
// blue 255 with alpha 127 and comes out as 127, 127.
constexpr Rgba8 kPaletteRed{255, 0, 0, 255};
constexpr Rgba8 kPaletteBlue{0, 0, 255, 255};
constexpr Rgba8 kPaletteYellow{255, 255, 0, 255};
constexpr Rgba8 kPaletteGreen{0, 153, 0, 255};

// One paint clipped to a path, as a PaintGlyph of the font becomes.
std::vector<PaintOp> on(std::vector<DrawOp> path, PaintOp paint) {
  // The clip is popped again within the same list, so lists made here can be joined without one
  // clip cutting into the next.
  return {paint::PushClip{std::move(path)}, std::move(paint), paint::PopClip{}};
}

// The order of the parts is the painting order, later ones on top. The parts are copied, since an
// initializer list gives const access to its elements.
std::vector<PaintOp> joined(std::initializer_list<std::vector<PaintOp>> parts) {
  std::vector<PaintOp> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A yellow square, then a blue octagon composited onto it with `op`.
std::vector<PaintOp> composite(cairo_operator_t op) {
  // The group makes the octagon a layer of its own, and the operator is applied when that layer is
  // put back. It therefore also acts where the octagon painted nothing: dest_in clears the part of
  // the square outside it.
  return joined({on(square_path(), paint::PaintSolid{kPaletteYellow}),
                 {paint::PushGroup{}},
                 on(disc_path(), paint::PaintSolid{kPaletteBlue}),
                 {paint::PopGroup{op}}});
}

std::vector<PaintOp> rotated() {
  // The transform pushed last acts on the points first: the centre (300, 350) moves to the origin,
  // the turn of 30 degrees leaves it there, and the first transform moves it back. In another
  // order the square would swing away from its place.
  paint::PushTransform to, rotate, back;
  cairo_matrix_init_translate(&to.matrix, 300, 350);
  cairo_matrix_init_rotate(&rotate.matrix, std::numbers::pi / 6);
  cairo_matrix_init_translate(&back.matrix, -300, -350);
  return joined({{to, rotate, back},
                 on(square_path(), paint::PaintSolid{kPaletteGreen}),
                 {paint::PopTransform{}, paint::PopTransform{}, paint::PopTransform{}}});
}

// 64 pixels a em of 1000 units.
constexpr double kScale = 0.064;

// Compares whole images, so it notices any change in the drawing, but the goldens come from the
// same painter. The next test checks the colours by themselves.
TEST(ColrPaintOpsTest, PaintsMatchTheirGoldens) {
  struct Case {
    const char* name;
    std::vector<PaintOp> ops;
    // The flag the glyph must report: false for the opaque white foreground paint, true for the
    // other cases.
    bool has_color;
  };
  // The linear stops at 0.25 and 0.75 of x 100..500 put the ramp between x 200 and 400, with plain
  // red and blue at the sides. The sweep ends after three quarters of a turn, so padding has to
  // fill the last quarter.
  const std::vector<Case> cases = {
      {"solid", on(square_path(), paint::PaintSolid{kPaletteRed}), true},
      {"foreground", on(square_path(), paint::PaintSolid{{255, 255, 255, 255}}), false},
      {"linear",
       on(square_path(), paint::PaintLinearGradient{100,
                                                    0,
                                                    500,
                                                    0,
                                                    100,
                                                    700,
                                                    {{{0.25, kPaletteRed}, {0.75, kPaletteBlue}},
                                                     CAIRO_EXTEND_PAD}}),
       true},
      {"radial",
       on(square_path(), paint::PaintRadialGradient{300,
                                                    350,
                                                    0,
                                                    300,
                                                    350,
                                                    300,
                                                    {{{0.0, kPaletteYellow}, {1.0, kPaletteBlue}},
                                                     CAIRO_EXTEND_PAD}}),
       true},
      {"sweep",
       on(square_path(),
          paint::PaintSweepGradient{
              300,
              350,
              0,
              1.5f * std::numbers::pi_v<float>,
              {{{0.0, kPaletteRed}, {0.5, kPaletteYellow}, {1.0, kPaletteBlue}},
               CAIRO_EXTEND_PAD}}),
       true},
      {"multiply", composite(CAIRO_OPERATOR_MULTIPLY), true},
      {"xor", composite(CAIRO_OPERATOR_XOR), true},
      {"dest_in", composite(CAIRO_OPERATOR_DEST_IN), true},
      {"src_out", composite(CAIRO_OPERATOR_OUT), true},
      {"screen", composite(CAIRO_OPERATOR_SCREEN), true},
      {"rotated", rotated(), true},
      {"layers",
       joined({on(square_path(), paint::PaintSolid{kPaletteYellow}),
               on(disc_path(), paint::PaintSolid{{0, 0, 255, 127}})}),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto glyph = render_paint_ops(c.ops, kScale, kScale);
    // Ends the whole test, because the lines below read the glyph.
    ASSERT_TRUE(glyph.has_value()) << glyph.error().to_string();
    EXPECT_EQ(glyph->has_color, c.has_color);
    EXPECT_TRUE(glyph->is_scaled);
    // Checked before the comparison, which indexes the data by width and height.
    ASSERT_EQ(glyph->data.size(), glyph->width * glyph->height * 4);
    expect_matches_golden(c.name, *glyph);
  }
}

// Independent of the goldens above, which the painter wrote: colours worked
// out by hand from the compositing rules, at points well inside each region
// (font units, y up). The yellow square spans x 100..500, y 0..700; the blue
// octagon x 200..550, y 150..550.
TEST(ColrPaintOpsTest, CompositedColoursAreThoseOfTheCompositingRules) {
  // Reads single pixels in place of comparing images, so a wrong result names the case, the region
  // and the channel.
  struct Point {
    double x, y;
    const char* region;
  };
  // Each point keeps away from edges, where antialiasing would blend the colours. The tightest is
  // the octagon-only one: x 525 lies 25 units, or 1.6 pixels, from the square's edge at 500 and
  // from the octagon's at 550.
  const Point kBoth{300, 350, "square and octagon"};
  const Point kSquare{150, 650, "square only"};
  const Point kOctagon{525, 350, "octagon only"};
  const Point kNeither{520, 650, "neither"};
  using Pixel = std::array<int, 4>;  // premultiplied R, G, B, A
  const Pixel kYellow{255, 255, 0, 255};
  const Pixel kBlue{0, 0, 255, 255};
  const Pixel kClear{0, 0, 0, 0};
  struct Case {
    const char* name;
    std::vector<PaintOp> ops;
    // Just the listed points are checked; a case may leave regions out.
    std::vector<std::pair<Point, Pixel>> expected;
  };
  // In the multiply case blue times yellow is zero in each colour channel while both are opaque,
  // hence black with alpha 255. The screen of the two is white for the same reason.
  const std::vector<Case> cases = {
      {"solid", on(square_path(), paint::PaintSolid{kPaletteRed}), {{kBoth, {255, 0, 0, 255}}}},
      // Multiply: s·d + s·(1 − αd) + d·(1 − αs).
      {"multiply",
       composite(CAIRO_OPERATOR_MULTIPLY),
       {{kBoth, {0, 0, 0, 255}}, {kSquare, kYellow}, {kOctagon, kBlue}, {kNeither, kClear}}},
      {"xor",
       composite(CAIRO_OPERATOR_XOR),
       {{kBoth, kClear}, {kSquare, kYellow}, {kOctagon, kBlue}}},
      // Only the backdrop, and only where the group covers it.
      {"dest_in",
       composite(CAIRO_OPERATOR_DEST_IN),
       {{kBoth, kYellow}, {kSquare, kClear}, {kOctagon, kClear}}},
      // Only the group, and only where the backdrop was empty.
      {"src_out",
       composite(CAIRO_OPERATOR_OUT),
       {{kBoth, kClear}, {kSquare, kClear}, {kOctagon, kBlue}}},
      // Screen: s + d − s·d.
      {"screen",
       composite(CAIRO_OPERATOR_SCREEN),
       {{kBoth, {255, 255, 255, 255}}, {kSquare, kYellow}, {kOctagon, kBlue}}},
      // Blue at alpha 127 over yellow: 127 + 255·(1 − 127/255) of each.
      {"layers",
       joined({on(square_path(), paint::PaintSolid{kPaletteYellow}),
               on(disc_path(), paint::PaintSolid{{0, 0, 255, 127}})}),
       {{kBoth, {128, 128, 127, 255}}, {kSquare, kYellow}, {kOctagon, {0, 0, 127, 127}}}},
      // The turn is about the square's centre, which stays where it was.
      {"rotated", rotated(), {{{300, 350, "centre"}, {0, 153, 0, 255}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto glyph = render_paint_ops(c.ops, kScale, kScale);
    ASSERT_TRUE(glyph.has_value()) << glyph.error().to_string();
    for (const auto& [point, pixel] : c.expected) {
      // The bitmap holds the ink only: outside it everything is clear.
      const auto x = static_cast<long>(std::floor(point.x * kScale - glyph->bearing_x));
      // Rows count downwards from the glyph's top, font units upwards from the baseline, hence the
      // subtraction. For the plain square, with bearings 6 and 45, the point (300, 350) is at 19.2
      // and 22.4 pixels and lands in column 13, row 22.
      const auto y = static_cast<long>(std::floor(glyph->bearing_y - point.y * kScale));
      // Stays as it is when the point lies outside the bitmap, so a region that was trimmed off
      // counts as transparent.
      Pixel seen = kClear;
      // The signs are tested first, because a negative value cast to size_t would turn into a huge
      // one.
      if (x >= 0 && y >= 0 && static_cast<std::size_t>(x) < glyph->width &&
          static_cast<std::size_t>(y) < glyph->height) {
        const std::uint8_t* p = &glyph->data[(y * glyph->width + x) * 4];
        seen = {p[0], p[1], p[2], p[3]};
      }
      for (int i = 0; i < 4; ++i) {
        // A tolerance of 2 allows for rounding in the blending and still tells the expected
        // colours apart.
        EXPECT_NEAR(seen[i], pixel[i], 2) << point.region << ", channel " << i;
      }
    }
  }
}

TEST(ColrPaintOpsTest, GlyphsAreDrawnAtTheirInkSizeAndPlace) {
  // The square spans x 100..500 and y 0..700 of 1000 units: at 64 pixels a
  // em, 25.6 × 44.8 pixels, 6.4 pixels right of the pen, on the baseline.
  auto glyph = render_paint_ops(on(square_path(), paint::PaintSolid{kPaletteRed}), kScale, kScale);
  ASSERT_TRUE(glyph.has_value()) << glyph.error().to_string();
  // The ink box is widened to whole pixels: x 6.4 to 32.0 becomes 6 to 32, so 26 columns, and y 0
  // to 44.8 becomes 0 to 45.
  EXPECT_EQ(glyph->width, 26u);
  EXPECT_EQ(glyph->height, 45u);
  EXPECT_EQ(glyph->bearing_x, 6);
  EXPECT_EQ(glyph->bearing_y, 45);
  // Row 22 of 26 pixels plus column 13 is pixel 585, whose red byte is at 2340.
  const std::size_t centre = (glyph->height / 2 * glyph->width + glyph->width / 2) * 4;
  EXPECT_EQ(glyph->data[centre + 0], 255);
  EXPECT_EQ(glyph->data[centre + 1], 0);
  EXPECT_EQ(glyph->data[centre + 2], 0);
  EXPECT_EQ(glyph->data[centre + 3], 255);

  // Nothing visible: an empty glyph.
  auto invisible = render_paint_ops(on({}, paint::PaintSolid{kPaletteRed}), kScale, kScale);
  ASSERT_TRUE(invisible.has_value()) << invisible.error().to_string();
  EXPECT_EQ(invisible->width, 0u);
  EXPECT_TRUE(invisible->data.empty());
  EXPECT_TRUE(invisible->is_scaled);
  // The paint was red, yet none of it landed, so the empty glyph reports no colour.
  EXPECT_FALSE(invisible->has_color);

  // A curve with no point to start from. The fault lies in the path, and its message must come
  // through the rendering call unchanged.
  auto broken =
      render_paint_ops(on({QuadTo{1, 1, 2, 2}}, paint::PaintSolid{kPaletteRed}), kScale, kScale);
  ASSERT_FALSE(broken.has_value());
  EXPECT_EQ(broken.error().to_string(), "QuadTo has no current position");
}

// The same glyphs from a font that make-test-fonts.py writes, through the
// FreeType rasterizer. Debian builds FreeType 2.12.1 with its COLR version 1
// functions switched off (Debian bug 1051816: the interface of that release
// differs from the final one), so there FT_Get_Color_Glyph_Paint answers no
// for every glyph of every font and the test is skipped; version 0 layers
// still load.
class ColrFontTest : public ::testing::Test {
 protected:
  // Opens the font twice: as a plain face, used to look up glyph ids and to probe FreeType, and
  // inside the rasterizer, which has a library of its own. Both read the same file, so an id found
  // in one holds in the other.
  void SetUp() override {
    const auto path = test_fonts::generated("colr-paints.ttf");
    auto face = test_fonts::open_face(path);
    ASSERT_TRUE(face.has_value()) << face.error().to_string();
    face_ = std::make_unique<Face>(std::move(*face));
    // The probe asks for the glyph of 'a', the solid case, which has a paint graph; a no here
    // speaks of FreeType and not of the font.
    FT_OpaquePaint paint{nullptr, 1};
    if (!FT_Get_Color_Glyph_Paint(face_->get(), FT_Get_Char_Index(face_->get(), 'a'),
                                  FT_COLOR_NO_ROOT_TRANSFORM, &paint)) {
      // Skipping in SetUp keeps the test body from running, so rasterizer_ is not used while it is
      // still null.
      GTEST_SKIP() << "this FreeType has its COLR version 1 functions switched off";
    }
    auto parsed = test_fonts::parsed_font(path);
    ASSERT_TRUE(parsed.has_value()) << parsed.error().to_string();
    auto rasterizer = FreeTypeRasterizer::from_locator(*parsed, config::DisplayPixelGeometry::RGB);
    ASSERT_TRUE(rasterizer.has_value()) << rasterizer.error().to_string();
    rasterizer_ = std::move(*rasterizer);
  }

  errors::Result<RasterizedGlyph> rasterize(char c) {
    // 48 points at 96 dpi: 64 pixels a em, as the goldens.
    return rasterizer_->rasterize_glyph(FT_Get_Char_Index(face_->get(), c), 48.0, 96);
  }

  // Supplies the glyph ids for the rasterizer, and is handed straight to the COLR painter in one
  // check.
  std::unique_ptr<Face> face_;
  std::unique_ptr<FreeTypeRasterizer> rasterizer_;
};

TEST_F(ColrFontTest, FontGlyphsMatchTheGoldens) {
  // Maps each letter of the test font to the golden of the same drawing made from hand-written
  // operations. Both tests compare with the same PNGs, so the walker and the hand-written lists
  // must lead to the same picture.
  const std::pair<char, const char*> cases[] = {
      {'a', "solid"},   {'b', "foreground"}, {'c', "linear"},  {'d', "radial"},
      {'e', "sweep"},   {'f', "multiply"},   {'g', "xor"},     {'h', "dest_in"},
      {'i', "src_out"}, {'j', "screen"},     {'k', "rotated"}, {'l', "layers"}};
  for (const auto& [c, name] : cases) {
    SCOPED_TRACE(name);
    auto glyph = rasterize(c);
    ASSERT_TRUE(glyph.has_value()) << glyph.error().to_string();
    EXPECT_EQ(glyph->has_color, std::string_view(name) != "foreground");
    expect_matches_golden(name, *glyph);
  }
  // The remaining letters have no golden: 'm' refers to a palette entry that the font lacks and
  // must fail, while 'n' draws nothing and must succeed with an empty glyph.
  auto bad = rasterize('m');
  ASSERT_FALSE(bad.has_value());
  EXPECT_THAT(bad.error().to_string(), HasSubstr("invalid palette entry 7"));
  auto invisible = rasterize('n');
  ASSERT_TRUE(invisible.has_value());
  EXPECT_EQ(invisible->width, 0u);
  // Calls the COLR painter directly with a glyph that has no paint graph. It must report an error
  // and not hand back an empty glyph.
  auto plain = rasterize_colr_glyph(*face_, FT_Get_Char_Index(face_->get(), 'A'), 0);
  ASSERT_FALSE(plain.has_value());
  EXPECT_THAT(plain.error().to_string(), HasSubstr("FT_Get_Color_Glyph_Paint for glyph"));
}

// A 100 × 100 image to paint on; `pixel` reads straight R, G, B, A.
struct Canvas {
  // Declared before the context, which is created from it: members are initialised in the order of
  // their declaration.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 100);
  cairo_t* cr = cairo_create(surface);
  ~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  Rgba8 pixel(int x, int y) {
    // Drawing may still be pending inside cairo, so it is flushed before the bytes are read.
    cairo_surface_flush(surface);
    const std::uint8_t* p =
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + x * 4;
    // Puts cairo's B, G, R, A into R, G, B, A without dividing by alpha. The result equals the
    // straight colour for opaque pixels, which is what these gradients paint.
    return {p[2], p[1], p[0], p[3]};
  }
};

constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};

TEST(GradientPainterTest, LinearStopsSpanTheirPartOfTheLine) {
  // Stops at 0.25 and 0.75 of 0 → 200: the ramp runs from x 50 to x 150.
  Canvas canvas;
  // The line is twice as wide as the canvas, so the ramp's middle falls on the right edge and its
  // blue end lies outside.
  paint::PaintLinearGradient g{
      0, 0, 200, 0, 0, 100, {{{0.25, kRed}, {0.75, kBlue}}, CAIRO_EXTEND_PAD}};
  ASSERT_TRUE(paint_linear_gradient(canvas.cr, g).has_value());
  EXPECT_EQ(canvas.pixel(10, 50), kRed);
  // The last pixel before the ramp starts at 50: it must still be pure red, which shows that the
  // first stop is not stretched to the start of the line.
  EXPECT_EQ(canvas.pixel(49, 50), kRed);
  // The centre of pixel 99 is at 99.5, which is 0.495 of the way from 50 to 150, so red and blue
  // are both near 128.
  const Rgba8 mid = canvas.pixel(99, 50);
  EXPECT_NEAR(mid.r, 128, 4);
  EXPECT_NEAR(mid.b, 128, 4);
}

TEST(GradientPainterTest, SweepPadsBeyondItsStops) {
  // From 0 to π/2 red to blue; the rest of the circle is blue.
  Canvas canvas;
  paint::PaintSweepGradient g{
      50, 50, 0, std::numbers::pi_v<float> / 2, {{{0.0, kRed}, {1.0, kBlue}}, CAIRO_EXTEND_PAD}};
  ASSERT_TRUE(paint_sweep_gradient(canvas.cr, g).has_value());
  // Samples a circle of radius 30 about the sweep's centre. Canvas y points down and is not
  // flipped here, so growing angles turn clockwise on the image.
  const auto at = [&](double angle) {
    return canvas.pixel(static_cast<int>(50 + 30 * std::cos(angle)),
                        static_cast<int>(50 + 30 * std::sin(angle)));
  };
  // 0.05 radians is about 3 percent of the quarter turn, which leaves red near 247; the middle
  // angle is exactly half way.
  const Rgba8 start = at(0.05), middle = at(std::numbers::pi / 4);
  EXPECT_GT(start.r, 230);
  EXPECT_NEAR(middle.r, 128, 12);
  EXPECT_NEAR(middle.b, 128, 12);
  // These angles lie past the last stop at π/2, about 1.57, where padding must give the exact end
  // colour.
  for (double angle : {2.0, 3.0, 4.0, 5.5}) EXPECT_EQ(at(angle), kBlue) << angle;
}

TEST(GradientPainterTest, SweepsGoRoundTheWholeCircleRepeatedMirroredOrPadded) {
  constexpr double kPi = std::numbers::pi;
  // Between stands for the middle of the ramp, where red and blue are equally strong.
  enum Tone { Red, Blue, Between };
  struct Case {
    cairo_extend_t extend;
    float start, end;  // one period of red to blue
    double angle;
    Tone tone;
  };
  // Dividing the angle from the start by the period gives the tone. With a period of π/2, 5π/4 is
  // 2.5 periods, the middle of a ramp. When reflected, each second period runs backwards: 2π less
  // 0.05 is near the end of the fourth, so it is red where the repeated sweep is blue. The offsets
  // of 0.05 keep the samples off the seams.
  const Case cases[] = {
      {CAIRO_EXTEND_REPEAT, 0, kPi / 2, 0.05, Red},
      {CAIRO_EXTEND_REPEAT, 0, kPi / 2, kPi / 2 - 0.05, Blue},
      {CAIRO_EXTEND_REPEAT, 0, kPi / 2, kPi / 2 + 0.05, Red},
      {CAIRO_EXTEND_REPEAT, 0, kPi / 2, 5 * kPi / 4, Between},
      {CAIRO_EXTEND_REPEAT, 0, kPi / 2, 2 * kPi - 0.05, Blue},
      // Repeated backwards from the start too.
      {CAIRO_EXTEND_REPEAT, kPi / 4, 3 * kPi / 4, kPi / 4 - 0.05, Blue},
      {CAIRO_EXTEND_REPEAT, kPi / 4, 3 * kPi / 4, kPi / 4 + 0.05, Red},
      {CAIRO_EXTEND_REFLECT, 0, kPi / 2, kPi / 2 + 0.05, Blue},
      {CAIRO_EXTEND_REFLECT, 0, kPi / 2, kPi - 0.05, Red},
      {CAIRO_EXTEND_REFLECT, 0, kPi / 2, kPi + 0.05, Red},
      {CAIRO_EXTEND_REFLECT, 0, kPi / 2, 3 * kPi / 4, Between},
      {CAIRO_EXTEND_REFLECT, 0, kPi / 2, 3 * kPi / 2 - 0.05, Blue},
      {CAIRO_EXTEND_REFLECT, 0, kPi / 2, 2 * kPi - 0.05, Red},
      {CAIRO_EXTEND_REFLECT, kPi / 4, 3 * kPi / 4, kPi / 4 - 0.05, Red},
      // Angles given from end to start are the same sweep.
      {CAIRO_EXTEND_REPEAT, kPi / 2, 0, kPi / 2 + 0.05, Red},
      {CAIRO_EXTEND_REPEAT, kPi / 2, 0, kPi / 2 - 0.05, Blue},
      {CAIRO_EXTEND_PAD, kPi / 2, 0, 0.05, Red},
      {CAIRO_EXTEND_PAD, kPi / 2, 0, kPi / 4, Between},
      {CAIRO_EXTEND_PAD, kPi / 2, 0, 3.0, Blue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.extend == CAIRO_EXTEND_REPEAT    ? "repeat "
                                          : c.extend == CAIRO_EXTEND_REFLECT ? "reflect "
                                                                             : "pad ")
                                      << c.start << ".." << c.end << " at " << c.angle);
    Canvas canvas;
    // The table gives the tones as if red were at the smaller angle. For a sweep given from π/2 to
    // 0 the stops are swapped, so that blue sits at π/2 and red at 0, and the picture is that of 0
    // to π/2.
    const bool reversed = c.end < c.start;
    paint::PaintSweepGradient g{50, 50, c.start, c.end,
                                {{{0.0, reversed ? kBlue : kRed}, {1.0, reversed ? kRed : kBlue}},
                                 c.extend}};
    ASSERT_TRUE(paint_sweep_gradient(canvas.cr, g).has_value());
    const Rgba8 p = canvas.pixel(static_cast<int>(50 + 30 * std::cos(c.angle)),
                                 static_cast<int>(50 + 30 * std::sin(c.angle)));
    // An angle the sweep failed to cover would still be transparent.
    EXPECT_EQ(p.a, 255);
    switch (c.tone) {
      case Red:
        // Looser than the ideal value of about 247, because the sample point is cut down to whole
        // pixels and that shifts its angle a little.
        EXPECT_GT(p.r, 215);
        EXPECT_LT(p.b, 40);
        break;
      case Blue:
        EXPECT_GT(p.b, 215);
        EXPECT_LT(p.r, 40);
        break;
      case Between:
        EXPECT_NEAR(p.r, 128, 12);
        EXPECT_NEAR(p.b, 128, 12);
        break;
    }
  }
}

TEST(GradientPainterTest, ASweepThatRepeatsTooFinelyIsAnError) {
  Canvas canvas;
  // A period of 0.0001 radians would need about 62,800 repeats to go round the circle. The painter
  // has to refuse that and not attempt it.
  paint::PaintSweepGradient g{50, 50, 0, 1e-4f, {{{0.0, kRed}, {1.0, kBlue}}, CAIRO_EXTEND_REPEAT}};
  auto painted = paint_sweep_gradient(canvas.cr, g);
  ASSERT_FALSE(painted.has_value());
  EXPECT_THAT(painted.error().to_string(), HasSubstr("COLR sweep gradient repeats too finely"));
}

TEST(ColrPaintOpsTest, ARepeatedSweepFillsItsWholeGlyph) {
  // A hand-made graph: the square, painted by a sweep whose colour line
  // spans a quarter turn and repeats.
  const auto ops = on(square_path(), paint::PaintSweepGradient{300, 350, 0, std::numbers::pi_v<float> / 2,
                                                               {{{0.0, kPaletteRed}, {1.0, kPaletteBlue}},
                                                                CAIRO_EXTEND_REPEAT}});
  // The gradient tests above paint a bare canvas; this one sends a repeating sweep through the
  // clip and the glyph's ink bounds.
  auto glyph = render_paint_ops(ops, kScale, kScale);
  ASSERT_TRUE(glyph.has_value()) << glyph.error().to_string();
  EXPECT_TRUE(glyph->has_color);
  // 400 × 700 units at 0.064 pixels a unit.
  ASSERT_EQ(glyph->width, 26u);
  ASSERT_EQ(glyph->height, 45u);
  std::size_t opaque = 0;
  // Starts at byte 3, the first pixel's alpha, and adds one for each fully opaque pixel.
  for (std::size_t i = 3; i < glyph->data.size(); i += 4) opaque += glyph->data[i] == 255;
  // Of 26 × 45 pixels, those at the border may be partly covered, such as the left column, where
  // the ink starts at 6.4. Leaving out one pixel on each side gives 24 × 43 = 1032.
  EXPECT_GE(opaque, 24u * 43u) << "every pixel inside the square's edges is painted";
}

TEST(ColrPaintDepthTest, AGraphDeeperThanTheLimitFails) {
  EXPECT_TRUE(check_paint_depth(0).has_value());
  // The limit itself is still allowed; the first depth to fail is one more.
  EXPECT_TRUE(check_paint_depth(kMaxPaintDepth).has_value());
  auto deeper = check_paint_depth(kMaxPaintDepth + 1);
  ASSERT_FALSE(deeper.has_value());
  EXPECT_EQ(deeper.error().to_string(), "COLR paint graph nested too deeply");
}

TEST(GradientPainterTest, RadialGradientFromTheCentre) {
  Canvas canvas;
  // Both circles share the centre (50, 50), with radii 0 and 40, so the colour depends on the
  // distance alone.
  paint::PaintRadialGradient g{
      50, 50, 0, 50, 50, 40, {{{0.0, kRed}, {1.0, kBlue}}, CAIRO_EXTEND_PAD}};
  ASSERT_TRUE(paint_radial_gradient(canvas.cr, g).has_value());
  EXPECT_GT(canvas.pixel(50, 50).r, 240);
  // About 67 pixels from the centre, well beyond the radius of 40, so padding gives pure blue.
  EXPECT_EQ(canvas.pixel(2, 2), kBlue);
  // About 20 pixels out, half the radius, where the two colours balance.
  EXPECT_NEAR(canvas.pixel(70, 50).r, 128, 10);
}

TEST(DrawOpReplayTest, QuadraticsBecomeCubicsAndNeedAStart) {
  Canvas canvas;
  ASSERT_TRUE(
      append_draw_ops(canvas.cr, {MoveTo{0, 0}, QuadTo{50, 100, 100, 0}, ClosePath{}}).has_value());
  double x1, y1, x2, y2;
  cairo_path_extents(canvas.cr, &x1, &y1, &x2, &y2);
  // The curve's height at its middle is half the control point's, 50 of 100. Using that point
  // unchanged for both controls of the cubic would give 75, so this catches a wrong conversion.
  EXPECT_NEAR(y2, 50, 0.5) << "a quadratic peaks half way to its control point";
  // The canvas still holds the path of the first call, yet a new list has to bring its own
  // starting point.
  auto orphan = append_draw_ops(canvas.cr, {QuadTo{1, 1, 2, 2}});
  ASSERT_FALSE(orphan.has_value());
  EXPECT_EQ(orphan.error().to_string(), "QuadTo has no current position");
}

}  // namespace
}  // namespace font::raster
