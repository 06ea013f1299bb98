#pragma once

// The glyph source over a window's glyph cache: font glyphs from its glyph
// map, decoration and cursor sprites drawn once into its atlas and kept in
// its sprite maps, built-in block glyphs drawn once and kept here. Made per
// glyph cache: a new atlas means a new source.

#include <unordered_map>

#include "gui/glyph-cache/glyph-cache.h"
#include "gui/render-state/util-sprites.h"
#include "gui/shaping/glyph-source.h"

namespace gui::shaping {

class GlyphCacheSource final : public GlyphSource {
 public:
  GlyphCacheSource(glyph_cache::GlyphCache& cache, const render_state::UtilSpriteSet& util,
                   std::shared_ptr<const config::Config> config)
      : cache_(cache), util_(util), config_(std::move(config)) {}

  render::RenderResult<std::shared_ptr<const glyph_cache::CachedGlyph>> load_glyph(
      const font::shape::GlyphInfo& info, const config::TextStyle& style, bool followed_by_space,
      font::loaded::LoadedFont& font, const render::RenderMetrics& metrics,
      std::uint8_t num_cells) override;
  render::RenderResult<window::bitmaps::Sprite> decoration_sprite(
      bool highlighted_link, bool strikethrough, cell::Underline underline, bool overline,
      const render::RenderMetrics& metrics) override;
  render::RenderResult<window::bitmaps::Sprite> cursor_shape_sprite(
      surface::CursorShape shape, const render::RenderMetrics& metrics, std::uint8_t cells) override;
  render::RenderResult<window::bitmaps::Sprite> cached_block(
      const custom_glyph::BlockKey& key, const render::RenderMetrics& metrics) override;
  render::RenderResult<glyph_cache::CachedImage> cached_image(
      const cell::SharedImageData& image, std::optional<std::size_t> padding,
      std::optional<std::size_t> scale) override {
    return cache_.cached_image(image, padding, scale);
  }
  window::bitmaps::TextureRect white_block() override {
    return util_.white_block.texture_coords();
  }

 private:
  glyph_cache::GlyphCache& cache_;
  const render_state::UtilSpriteSet& util_;
  std::shared_ptr<const config::Config> config_;
  std::unordered_map<custom_glyph::BlockKey, window::bitmaps::Sprite> blocks_;
};

}  // namespace gui::shaping
