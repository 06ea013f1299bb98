// Sprites drawn once per glyph cache.

#include "gui/shaping/glyph-cache-source.h"

#include "gui/custom-glyph/block-drawing.h"
#include "gui/custom-glyph/cursor-drawing.h"
#include "gui/custom-glyph/decoration-drawing.h"
#include "gui/render/saturating-cast.h"

namespace gui::shaping {

using window::bitmaps::Sprite;

render::RenderResult<std::shared_ptr<const glyph_cache::CachedGlyph>> GlyphCacheSource::load_glyph(
    const font::shape::GlyphInfo& info, const config::TextStyle& style, bool followed_by_space,
    font::loaded::LoadedFont& font, const render::RenderMetrics& metrics, std::uint8_t num_cells) {
  return cache_.load_glyph(info, style, followed_by_space, font, metrics, num_cells);
}

render::RenderResult<Sprite> GlyphCacheSource::decoration_sprite(
    bool highlighted_link, bool strikethrough, cell::Underline underline, bool overline,
    const render::RenderMetrics& metrics) {
  const cell::Underline effective = custom_glyph::effective_underline(highlighted_link, underline);
  const glyph_cache::DecorationSpriteKey key{
      render::saturating_cast<std::uint16_t>(static_cast<double>(metrics.cell_size.width)),
      render::saturating_cast<std::uint16_t>(static_cast<double>(metrics.cell_size.height)),
      static_cast<std::uint8_t>(effective), strikethrough, overline};
  auto& map = cache_.custom_sprites().decoration_sprites;
  if (auto it = map.find(key); it != map.end()) return it->second;
  auto sprite = cache_.atlas().allocate(
      custom_glyph::draw_decoration(metrics, effective, strikethrough, overline));
  if (!sprite) return std::unexpected(render::RenderError(sprite.error()));
  map.emplace(key, *sprite);
  return *sprite;
}

render::RenderResult<Sprite> GlyphCacheSource::cursor_shape_sprite(
    surface::CursorShape shape, const render::RenderMetrics& metrics, std::uint8_t cells) {
  const glyph_cache::CursorSpriteKey key{static_cast<std::uint8_t>(shape), cells};
  auto& map = cache_.custom_sprites().cursor_sprites;
  if (auto it = map.find(key); it != map.end()) return it->second;
  const std::int64_t width = custom_glyph::cursor_line_width(
      config_->cursor_thickness, config_->dpi.value_or(96.0), metrics);
  auto sprite = cache_.atlas().allocate(custom_glyph::draw_cursor(shape, metrics, cells, width));
  if (!sprite) return std::unexpected(render::RenderError(sprite.error()));
  map.emplace(key, *sprite);
  return *sprite;
}

render::RenderResult<Sprite> GlyphCacheSource::cached_block(const custom_glyph::BlockKey& key,
                                                            const render::RenderMetrics& metrics) {
  if (auto it = blocks_.find(key); it != blocks_.end()) return it->second;
  auto sprite = cache_.atlas().allocate(custom_glyph::draw_block(
      key, custom_glyph::drawing_size(key, metrics), config_->anti_alias_custom_block_glyphs));
  if (!sprite) return std::unexpected(render::RenderError(sprite.error()));
  blocks_.emplace(key, *sprite);
  return *sprite;
}

}  // namespace gui::shaping
