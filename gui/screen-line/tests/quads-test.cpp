// Solid rectangles and polygon quads land in window-centred pixels with
// their colouring mode, colours and atlas rectangle.

#include <gtest/gtest.h>

#include "gui/render/heap-quad-allocator.h"
#include "gui/screen-line/filled-rectangle.h"
#include "gui/screen-line/image-quad.h"
#include "gui/screen-line/poly-quad.h"
#include "window/bitmaps/texture.h"

namespace gui::screen_line {
namespace {

using window::bitmaps::Sprite;

class BlockSource final : public shaping::GlyphSource {
 public:
  render::RenderResult<std::shared_ptr<const glyph_cache::CachedGlyph>> load_glyph(
      const font::shape::GlyphInfo&, const config::TextStyle&, bool, font::loaded::LoadedFont&,
      const render::RenderMetrics&, std::uint8_t) override {
    return std::unexpected(render::RenderError(errors::Error("unused")));
  }
  render::RenderResult<Sprite> decoration_sprite(bool, bool, cell::Underline, bool,
                                                 const render::RenderMetrics&) override {
    return std::unexpected(render::RenderError(errors::Error("unused")));
  }
  render::RenderResult<Sprite> cursor_shape_sprite(surface::CursorShape, const render::RenderMetrics&,
                                                   std::uint8_t) override {
    return std::unexpected(render::RenderError(errors::Error("unused")));
  }
  render::RenderResult<Sprite> cached_block(const custom_glyph::BlockKey& key,
                                            const render::RenderMetrics&) override {
    asked = key;
    return Sprite{texture, {10, 20, 30, 40}};
  }
  window::bitmaps::TextureRect white_block() override { return {}; }
  // Images come out as the same sprite; the scale asked for is kept.
  render::RenderResult<glyph_cache::CachedImage> cached_image(const cell::SharedImageData&,
                                                             std::optional<std::size_t>,
                                                             std::optional<std::size_t> scale) override {
    ++images_asked;
    image_scale = scale;
    return glyph_cache::CachedImage{Sprite{texture, {10, 20, 30, 40}}, std::nullopt, true};
  }

  std::shared_ptr<window::bitmaps::Texture2d> texture =
      std::make_shared<window::bitmaps::ImageTexture>(100, 100);
  std::optional<custom_glyph::BlockKey> asked;
  int images_asked = 0;
  std::optional<std::size_t> image_scale;
};

const WindowFrame kFrame{200, 100, {0.5f, 0.25f, 0.125f, 0.0625f}, {}};

TEST(FilledRectangle, CentredSolidQuad) {
  render::HeapQuadAllocator layers;
  filled_rectangle(layers, 2, kFrame, 10, 20, 30, 40, {1, 0.5f, 0, 1});
  ASSERT_EQ(layers.sub_layer(2).size(), 1u);
  const render::HeapQuad& q = layers.sub_layer(2).front();
  EXPECT_EQ(q.position, (std::array<float, 4>{-90, -30, -60, 10}));
  EXPECT_EQ(q.texture, (std::array<float, 4>{0.5f, 0.625f, 0.25f, 0.3125f}));
  EXPECT_EQ(q.has_color, render::kIsSolidColor);
  EXPECT_EQ(q.fg_color, (render::LinearColor{1, 0.5f, 0, 1}));
  EXPECT_EQ(q.alt_color, q.fg_color);
  EXPECT_EQ(q.mix_value, 0.0f);
  EXPECT_EQ(q.hsv, (render::HsvTransform{1, 1, 1}));
}

TEST(QuadForPolys, OneTintedQuadOfTheDrawnSize) {
  render::HeapQuadAllocator layers;
  BlockSource source;
  static const custom_glyph::Poly polys[1] = {};
  auto quad = quad_for_polys(layers, 1, kFrame, source, render::RenderMetrics{}, 100, 50, 16.7f, 8, polys,
                             2, {0, 1, 0, 1});
  ASSERT_TRUE(quad) << quad.error().to_string();
  ASSERT_TRUE(source.asked);
  const auto* key = std::get_if<custom_glyph::BlockKey::PolyWithCustomMetrics>(&source.asked->value);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->width, 16);  // the size, as whole pixels
  EXPECT_EQ(key->height, 8);
  EXPECT_EQ(key->underline_height, 2);
  const render::HeapQuad& q = layers.sub_layer(1).front();
  EXPECT_EQ(q.position, (std::array<float, 4>{0, 0, 16.7f, 8}));
  EXPECT_EQ(q.texture, (std::array<float, 4>{0.1f, 0.4f, 0.2f, 0.6f}));
  EXPECT_EQ(q.has_color, render::kIsGlyph);
  EXPECT_EQ(q.fg_color, (render::LinearColor{0, 1, 0, 1}));
}

TEST(ImageQuad, PlacedByTheFramesAllowanceAndTheLinesDirection) {
  // The left half of the sprite (30 x 40 at 10, 20 in a 100 x 100 atlas) on
  // the second cell (10 x 20 pixels), inset 1 on the left and 3 on the right.
  const cell::ImageCell image{.top_left = cell::TextureCoordinate(0, 0),
                              .bottom_right = cell::TextureCoordinate(0.5f, 1),
                              .data = std::make_shared<cell::ImageData>(cell::ImageDataType::placeholder()),
                              .padding_left = 1,
                              .padding_right = 3,
                              .image_id = std::nullopt,
                              .placement_id = std::nullopt};
  render::RenderMetrics metrics;
  metrics.cell_size.width = 10;
  metrics.cell_size.height = 20;
  struct Case {
    const char* name;
    render::ImageAllowance allowance;
    bool mirrored;
    std::optional<std::array<float, 4>> position, texture;
    std::optional<std::size_t> scale;
  };
  const Case cases[] = {
      {"full_size", {}, false, {{-89, -50, -83, -30}}, {{0.1f, 0.25f, 0.2f, 0.6f}}, std::nullopt},
      {"shrunk", render::ImageAllowance().stepped_down().stepped_down(), false, {{-89, -50, -83, -30}},
       {{0.1f, 0.25f, 0.2f, 0.6f}}, 4},
      // Cell 1 of an 80-pixel right-to-left line is 60 to 70; insets and
      // texture change sides.
      {"mirrored", {}, true, {{-37, -50, -31, -30}}, {{0.25f, 0.1f, 0.2f, 0.6f}}, std::nullopt},
      {"not_allowed", render::ImageAllowance::no(), false, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    render::HeapQuadAllocator layers;
    BlockSource source;
    repaint::NextFrameDeadline next_frame;
    WindowFrame frame = kFrame;
    frame.images = c.allowance;
    ImageCellPlace place;
    place.column = 1;
    place.metrics = &metrics;
    place.mirrored = c.mirrored;
    place.line_width = 80;
    auto drawn = populate_image_quad(image, source, next_frame, layers, frame, place);
    ASSERT_TRUE(drawn) << c.name << ": " << drawn.error().to_string();
    if (!c.position) {
      EXPECT_TRUE(layers.sub_layer(0).empty()) << c.name;
      EXPECT_EQ(source.images_asked, 0) << c.name;
      continue;
    }
    ASSERT_EQ(layers.sub_layer(0).size(), 1u) << c.name;
    EXPECT_EQ(layers.sub_layer(0).front().position, *c.position) << c.name;
    EXPECT_EQ(layers.sub_layer(0).front().texture, *c.texture) << c.name;
    EXPECT_EQ(source.image_scale, c.scale) << c.name;
  }
}

}  // namespace
}  // namespace gui::screen_line
