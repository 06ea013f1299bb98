// The sprites the glyph cache draws itself: built-in glyphs, cursors and
// cell decorations. Each is drawn once per key into a transparent bitmap,
// placed in the atlas and remembered until the atlas is replaced.

#include "gui/glyph-cache/glyph-cache.h"

#include "gui/custom-glyph/block-drawing.h"
#include "gui/custom-glyph/cursor-drawing.h"
#include "gui/custom-glyph/decoration-drawing.h"

namespace gui::glyph_cache {
namespace {

// Values from 0 to 65535 pass unchanged and larger ones keep their low half, so 70000 becomes
// 4464. Only the map keys use the result; the drawing code gets the full metrics.
std::uint16_t sprite_low_16_bits(std::int64_t value) {
  return static_cast<std::uint16_t>(value & 0xffff);
}

// Looks `key` up in `map` and runs `draw` only on a miss, so a hit costs no drawing. The map entry
// is added after the atlas has accepted the bitmap: a failed allocation leaves the map as it was,
// and the same call can be repeated against a larger atlas.
template <typename Map, typename Key, typename Draw>
render::RenderResult<window::bitmaps::Sprite> cached_sprite(window::bitmaps::Atlas& atlas, Map& map,
                                                            const Key& key, Draw draw) {
  if (auto found = map.find(key); found != map.end()) return found->second;
  auto sprite = atlas.allocate(draw());
  if (!sprite) return std::unexpected(render::RenderError(sprite.error()));
  map.emplace(key, *sprite);
  return *sprite;
}

}  // namespace

render::RenderResult<window::bitmaps::Sprite> GlyphCache::cached_block(
    const custom_glyph::BlockKey& key, const render::RenderMetrics& metrics) {
  const SizedBlockKey sized{key, sprite_low_16_bits(metrics.cell_size.width),
                            sprite_low_16_bits(metrics.cell_size.height)};
  return cached_sprite(atlas_, custom_sprites_.block_sprites, sized, [&] {
    return custom_glyph::draw_block(key, custom_glyph::drawing_size(key, metrics),
                                    config_->anti_alias_custom_block_glyphs);
  });
}

render::RenderResult<window::bitmaps::Sprite> GlyphCache::cursor_shape_sprite(
    surface::CursorShape shape, const render::RenderMetrics& metrics, std::uint8_t cells) {
  // The configured thickness is not part of this key, which is why config_changed clears the
  // cursor map.
  const CursorSpriteKey key{static_cast<std::uint8_t>(shape), cells};
  return cached_sprite(atlas_, custom_sprites_.cursor_sprites, key, [&] {
    // Without a font configuration the line width is worked out for 96 dpi.
    const double dpi = fonts_ ? fonts_->get_dpi() : 96.0;
    const std::int64_t width =
        custom_glyph::cursor_line_width(config_->cursor_thickness, dpi, metrics);
    return custom_glyph::draw_cursor(shape, metrics, cells, width);
  });
}

render::RenderResult<window::bitmaps::Sprite> GlyphCache::decoration_sprite(
    bool highlighted_hyperlink, bool strikethrough, cell::Underline underline, bool overline,
    const render::RenderMetrics& metrics) {
  // The key takes the underline after the hover rule, not the one asked for, so a hovered and a
  // plain cell that end up with the same underline share one sprite.
  const cell::Underline effective =
      custom_glyph::effective_underline(highlighted_hyperlink, underline);
  const DecorationSpriteKey key{sprite_low_16_bits(metrics.cell_size.width),
                                sprite_low_16_bits(metrics.cell_size.height),
                                static_cast<std::uint8_t>(effective), strikethrough, overline};
  return cached_sprite(atlas_, custom_sprites_.decoration_sprites, key, [&] {
    return custom_glyph::draw_decoration(metrics, effective, strikethrough, overline);
  });
}

}  // namespace gui::glyph_cache
