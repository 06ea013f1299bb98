// The glyph cache's own sprites: built-in glyphs, cursors and decorations
// are drawn once per key into the atlas, and a full atlas is reported
// without caching anything.

#include <gtest/gtest.h>

#include <memory>

#include "font/loaded/font-configuration.h"
#include "gui/custom-glyph/block-drawing.h"
#include "gui/glyph-cache/glyph-cache.h"

namespace gui::glyph_cache {
namespace {

using custom_glyph::BlockKey;
using window::bitmaps::Image;
using window::bitmaps::Sprite;

// The line positions follow from the cell height: a height of 16 puts the descender row at 13, the
// row two below it at 15 and the strike row at 8. The underline height stays 1 at each size, which
// the cursor test relies on when no thickness is configured.
render::RenderMetrics metrics(std::int64_t width, std::int64_t height) {
  render::RenderMetrics m;
  m.cell_size = {width, height};
  m.underline_height = 1;
  m.descender_row = height - 3;
  m.descender_plus_two = height - 1;
  m.strike_row = height / 2;
  return m;
}

// The side is that of the square atlas in pixels; tests that want it to overflow pass a small one.
// The fonts may stay null here, and only the test that measures in points supplies them.
GlyphCache cache(std::shared_ptr<config::Config> config = std::make_shared<config::Config>(),
                 std::size_t side = 256,
                 std::shared_ptr<font::loaded::FontConfiguration> fonts = nullptr) {
  return GlyphCache::new_offscreen(std::move(fonts), std::move(config), side);
}

// The sprite's pixels as the atlas holds them.
Image pixels_of(const Sprite& sprite) {
  // The image must have the sprite's exact size before the read, which fills it from that
  // rectangle of the texture.
  Image out(static_cast<std::size_t>(sprite.coords.width),
            static_cast<std::size_t>(sprite.coords.height));
  sprite.texture->read(sprite.coords, out);
  return out;
}

// A vector can be compared as a whole by EXPECT_EQ, which also prints the differing values.
std::vector<std::uint32_t> pixel_list(const Image& image) {
  return {image.pixels().begin(), image.pixels().end()};
}

TEST(CachedBlockTest, DrawsOncePerKeyAndCellSize) {
  GlyphCache glyphs = cache();
  const BlockKey cross = *BlockKey::from_char(U'┼');
  auto first = glyphs.cached_block(cross, metrics(8, 16));
  ASSERT_TRUE(first.has_value()) << first.error().to_string();
  auto again = glyphs.cached_block(cross, metrics(8, 16));
  ASSERT_TRUE(again.has_value());
  // Equal coordinates mean the same place in the atlas, so the second request was answered from
  // the cache and not drawn again.
  EXPECT_EQ(again->coords, first->coords);
  EXPECT_EQ(glyphs.custom_sprites().block_sprites.size(), 1u);

  // The same drawing at another cell size is a new key, so it gets a second sprite and the first
  // one stays cached.
  auto larger = glyphs.cached_block(cross, metrics(11, 23));
  ASSERT_TRUE(larger.has_value());
  EXPECT_NE(larger->coords, first->coords);
  EXPECT_EQ(larger->coords.width, 11);
  EXPECT_EQ(larger->coords.height, 23);
  EXPECT_EQ(glyphs.custom_sprites().block_sprites.size(), 2u);
  // What the atlas holds is the drawing.
  EXPECT_EQ(pixel_list(pixels_of(*first)),
            pixel_list(custom_glyph::draw_block(cross, {8, 16, 1}, true)));
}

TEST(CachedBlockTest, CustomMetricsKeepTheirOwnSize) {
  GlyphCache glyphs = cache();
  // std::get throws if this character's key is not a Poly, so a changed table of drawings fails
  // here and not in the size checks below.
  const auto polys = std::get<BlockKey::Poly>(BlockKey::from_char(U'╳')->value).polys;
  // The key's own 12 by 10 must win over the 8 by 16 cell passed with the request.
  const BlockKey button{BlockKey::PolyWithCustomMetrics{polys, 1, 12, 10}};
  auto sprite = glyphs.cached_block(button, metrics(8, 16));
  ASSERT_TRUE(sprite.has_value());
  EXPECT_EQ(sprite->coords.width, 12);
  EXPECT_EQ(sprite->coords.height, 10);

  // Nothing to draw into: one transparent pixel.
  const BlockKey empty{BlockKey::PolyWithCustomMetrics{polys, 1, 0, 10}};
  auto dot = glyphs.cached_block(empty, metrics(8, 16));
  ASSERT_TRUE(dot.has_value());
  EXPECT_EQ(dot->coords.width, 1);
  EXPECT_EQ(dot->coords.height, 1);
  EXPECT_EQ(pixel_list(pixels_of(*dot)), std::vector<std::uint32_t>{0});
}

TEST(CachedBlockTest, AntiAliasingFollowsTheConfiguration) {
  auto config = std::make_shared<config::Config>();
  // The slanted line is chosen because smoothing would leave partly covered pixels along its
  // edges. With smoothing off, each pixel must be either fully clear or fully opaque white.
  config->anti_alias_custom_block_glyphs = false;
  GlyphCache glyphs = cache(config);
  auto sprite = glyphs.cached_block(*BlockKey::from_char(U'╱'), metrics(10, 20));
  ASSERT_TRUE(sprite.has_value());
  for (std::uint32_t pixel : pixel_list(pixels_of(*sprite))) {
    ASSERT_TRUE(pixel == 0 || pixel == 0xFFFFFFFFu) << std::hex << pixel;
  }
}

TEST(CachedBlockTest, AFullAtlasIsReturnedAndNothingIsCached) {
  // A sprite 23 pixels high cannot fit an atlas with a side of 16, whatever has been placed
  // before.
  GlyphCache glyphs = cache(std::make_shared<config::Config>(), 16);
  auto full = glyphs.cached_block(*BlockKey::from_char(U'█'), metrics(11, 23));
  ASSERT_FALSE(full.has_value());
  ASSERT_TRUE(full.error().out_of_texture_space().has_value());
  EXPECT_EQ(full.error().out_of_texture_space()->current_size, 16u);
  // An entry left behind by the failed attempt would be found by the next request, although no
  // sprite was placed for it. The cursor and decoration maps are checked for the same reason.
  EXPECT_TRUE(glyphs.custom_sprites().block_sprites.empty());

  auto cursor = glyphs.cursor_shape_sprite(surface::CursorShape::Default, metrics(11, 23), 2);
  ASSERT_FALSE(cursor.has_value());
  EXPECT_TRUE(cursor.error().out_of_texture_space().has_value());
  EXPECT_TRUE(glyphs.custom_sprites().cursor_sprites.empty());

  auto lines = glyphs.decoration_sprite(false, true, cell::Underline::None, false, metrics(11, 23));
  ASSERT_FALSE(lines.has_value());
  EXPECT_TRUE(lines.error().out_of_texture_space().has_value());
  EXPECT_TRUE(glyphs.custom_sprites().decoration_sprites.empty());
}

TEST(CursorSpriteTest, ThicknessComesFromTheConfigurationAndAReloadRedraws) {
  auto config = std::make_shared<config::Config>();
  config->cursor_thickness = config::Dimension::pixels(2);
  GlyphCache glyphs = cache(config);
  auto bar = glyphs.cursor_shape_sprite(surface::CursorShape::SteadyBar, metrics(8, 16), 1);
  ASSERT_TRUE(bar.has_value());
  // The pixels run row by row, so indexes 2 and 3 are the third and fourth columns of the top row.
  // The shift by 24 leaves the top byte, which is 255 where the bar covers the pixel.
  const Image two = pixels_of(*bar);
  // 3.01 x 2 pixels centred on the left edge: three columns inside.
  EXPECT_EQ(two.pixels()[2] >> 24, 255u);
  EXPECT_LT(two.pixels()[3] >> 24, 10u);
  auto same = glyphs.cursor_shape_sprite(surface::CursorShape::SteadyBar, metrics(8, 16), 1);
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(same->coords, bar->coords);

  auto thinner = std::make_shared<config::Config>();
  glyphs.config_changed(thinner);  // no thickness: the underline's 1 pixel
  // The request repeats the earlier one exactly, so new coordinates show that the configuration
  // change dropped the old sprite.
  auto redrawn = glyphs.cursor_shape_sprite(surface::CursorShape::SteadyBar, metrics(8, 16), 1);
  ASSERT_TRUE(redrawn.has_value());
  EXPECT_NE(redrawn->coords, bar->coords);
  const Image one = pixels_of(*redrawn);
  EXPECT_EQ(one.pixels()[0] >> 24, 255u);
  // At 1 pixel the bar is 3.01 wide, and half of it, about 1.5 columns, lies inside the cell.
  // Column 0 is full and column 2 empty; column 1 is only partly covered and is left unchecked.
  EXPECT_LT(one.pixels()[2] >> 24, 10u);

  auto wide = glyphs.cursor_shape_sprite(surface::CursorShape::Default, metrics(8, 16), 2);
  ASSERT_TRUE(wide.has_value());
  // The sprite spans both cells: 2 times 8 pixels.
  EXPECT_EQ(wide->coords.width, 16);
}

TEST(CursorSpriteTest, PointsAreMeasuredAtTheFontsDpi) {
  auto made = font::loaded::FontConfiguration::create(
      std::make_shared<font::loaded::FontStackConfig>(), 144);
  // A machine without a usable default font skips the test, since its absence says nothing about
  // the cursor.
  if (!made) GTEST_SKIP() << "the default font did not load";
  auto fonts = std::make_shared<font::loaded::FontConfiguration>(std::move(*made));
  auto config = std::make_shared<config::Config>();
  config->cursor_thickness = config::Dimension::points(1);  // 2 pixels at 144 dpi
  GlyphCache glyphs = cache(config, 256, fonts);
  auto bar = glyphs.cursor_shape_sprite(surface::CursorShape::BlinkingBar, metrics(8, 16), 1);
  ASSERT_TRUE(bar.has_value());
  const Image image = pixels_of(*bar);
  // These are the columns of a 2-pixel bar. Measured at 96 dpi, one point would be 1.33 pixels and
  // cover only about 2.0 columns, leaving index 2 nearly empty.
  EXPECT_EQ(image.pixels()[2] >> 24, 255u);
  EXPECT_LT(image.pixels()[3] >> 24, 10u);
}

TEST(DecorationSpriteTest, HoveredLinksShareTheSpritesOfTheirEffectiveUnderline) {
  GlyphCache glyphs = cache();
  auto plain_single =
      glyphs.decoration_sprite(false, false, cell::Underline::Single, false, metrics(8, 16));
  auto hovered_none =
      glyphs.decoration_sprite(true, false, cell::Underline::None, false, metrics(8, 16));
  auto hovered_curly =
      glyphs.decoration_sprite(true, false, cell::Underline::Curly, false, metrics(8, 16));
  auto hovered_single =
      glyphs.decoration_sprite(true, false, cell::Underline::Single, false, metrics(8, 16));
  auto plain_double =
      glyphs.decoration_sprite(false, false, cell::Underline::Double, false, metrics(8, 16));
  // The results are dereferenced below, so a failure of any one of them must end the test here.
  ASSERT_TRUE(plain_single && hovered_none && hovered_curly && hovered_single && plain_double);
  // Hovering turns no underline and a curly one into a single line, and a single line into a
  // double one, so that a hovered link that is already underlined still changes.
  EXPECT_EQ(hovered_none->coords, plain_single->coords);
  EXPECT_EQ(hovered_curly->coords, plain_single->coords);
  EXPECT_EQ(hovered_single->coords, plain_double->coords);
  // Five requests leave two sprites, one single and one double: the key holds the underline that
  // is drawn, not the hover state that led to it.
  EXPECT_EQ(glyphs.custom_sprites().decoration_sprites.size(), 2u);

  // Nothing to draw is still a sprite of the cell's size, transparent.
  auto nothing =
      glyphs.decoration_sprite(false, false, cell::Underline::None, false, metrics(8, 16));
  ASSERT_TRUE(nothing.has_value());
  EXPECT_EQ(nothing->coords.width, 8);
  for (std::uint32_t pixel : pixel_list(pixels_of(*nothing))) ASSERT_EQ(pixel, 0u);
}

}  // namespace
}  // namespace gui::glyph_cache
