// Polygon quads.

#include "gui/screen-line/poly-quad.h"

#include "gui/render/saturating-cast.h"

namespace gui::screen_line {

render::RenderResult<render::Quad> quad_for_polys(render::QuadAllocator& layers, std::size_t sub_layer,
                                                  const WindowFrame& frame, shaping::GlyphSource& glyphs,
                                                  const render::RenderMetrics& metrics, float x, float y,
                                                  float width, float height,
                                                  std::span<const custom_glyph::Poly> polys,
                                                  std::int64_t underline_height,
                                                  const color::LinearRgba& color) {
  // The key holds the shape, the underline height and the size as whole numbers, while the quad
  // below keeps the float size. The cast saturates, so an oversized width or height stays within
  // the integer range.
  custom_glyph::BlockKey key{custom_glyph::BlockKey::PolyWithCustomMetrics{
      polys, underline_height, render::saturating_cast<std::int64_t>(width),
      render::saturating_cast<std::int64_t>(height)}};
  auto sprite = glyphs.cached_block(key, metrics);
  // Returned before a quad is allocated, so a failed lookup adds nothing to the layers.
  if (!sprite) return std::unexpected(std::move(sprite.error()));
  render::Quad quad = layers.allocate(sub_layer);
  // Positions count from the window's centre: in a window 600 high, y = 50 becomes -250.
  const float left = x - frame.width / 2;
  const float top = y - frame.height / 2;
  quad.set_position(left, top, left + width, top + height);
  quad.set_texture(sprite->texture_coords());
  quad.set_colors(linear_color(color), linear_color(color), 0);
  quad.set_hsv(std::nullopt);
  // Marked as a glyph, so that the colour set above tints the sprite.
  quad.set_has_color(render::kIsGlyph);
  return quad;
}

}  // namespace gui::screen_line
