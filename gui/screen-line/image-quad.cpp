/*
 * Places one cell's share of an image as a single textured quad. The image's current frame is
 * fetched from the glyph source first, then the cell's fractions become atlas coordinates and the
 * cell's place in the line becomes a rectangle. The quad is allocated only after the fetch has
 * succeeded, so a failure leaves none behind.
 */
#include "gui/screen-line/image-quad.h"

#include <algorithm>
#include <bit>

namespace gui::screen_line {

render::RenderResult<void> populate_image_quad(const cell::ImageCell& image, shaping::GlyphSource& glyphs,
                                               repaint::NextFrameDeadline& next_frame,
                                               render::QuadAllocator& layers, const WindowFrame& frame,
                                               const ImageCellPlace& place) {
  // Pictures that are not allowed in this frame count as success without a quad.
  if (!frame.images.allowed()) return {};
  // A negative size becomes 0 before the cast, which would otherwise turn it into a huge unsigned
  // number.
  const auto cell_w = static_cast<std::size_t>(std::max<std::int64_t>(place.metrics->cell_size.width, 0));
  const auto cell_h = static_cast<std::size_t>(std::max<std::int64_t>(place.metrics->cell_size.height, 0));
  // The longer side rounded up to a power of two, at least 1: a cell of 9 by 18 gives 32.
  const std::size_t padding = std::bit_ceil(std::max<std::size_t>(std::max(cell_w, cell_h), 1));
  auto cached = glyphs.cached_image(image.data, padding, frame.images.scale());
  if (!cached) return std::unexpected(std::move(cached.error()).add_context("cached_image"));
  next_frame.lower_to(cached->next_due);

  const window::bitmaps::Sprite& sprite = cached->sprite;
  const auto tw = static_cast<float>(sprite.texture->width());
  const auto th = static_cast<float>(sprite.texture->height());
  const auto sx = static_cast<float>(sprite.coords.x);
  const auto sy = static_cast<float>(sprite.coords.y);
  const auto sw = static_cast<float>(sprite.coords.width);
  const auto sh = static_cast<float>(sprite.coords.height);
  // Fraction to sprite pixel to atlas fraction: 0.5 of a sprite 200 wide at x = 100 in a texture
  // 1000 wide gives (100 + 100) / 1000 = 0.2.
  const float left_tex = (image.top_left.x() * sw + sx) / tw;
  const float top_tex = (image.top_left.y() * sh + sy) / th;
  const float right_tex = (image.bottom_right.x() * sw + sx) / tw;
  const float bottom_tex = (image.bottom_right.y() * sh + sy) / th;

  const auto cw = static_cast<float>(cell_w);
  const auto ch = static_cast<float>(cell_h);
  const float cell_x = place.mirrored ? place.line_width - static_cast<float>(place.column + 1) * cw
                                      : static_cast<float>(place.column) * cw;
  const float left = place.line_left + cell_x - frame.width / 2;
  const float top = place.line_top - frame.height / 2;
  // Mirrored, the image's left and right insets change sides too.
  const float inset_left = place.mirrored ? image.padding_right : image.padding_left;
  const float inset_right = place.mirrored ? image.padding_left : image.padding_right;
  render::Quad quad = layers.allocate(place.sub_layer);
  quad.set_position(left + inset_left, top + image.padding_top, left + cw - inset_right,
                    top + ch - image.padding_bottom);
  if (place.mirrored) {
    // Exchanging the left and right coordinates flips the tile.
    quad.set_texture(right_tex, left_tex, top_tex, bottom_tex);
  } else {
    quad.set_texture(left_tex, right_tex, top_tex, bottom_tex);
  }
  quad.set_hsv(place.hsv);
  const render::LinearColor c = linear_color(place.color);
  quad.set_colors(c, c, 0);
  quad.set_has_color(render::kIsColorEmoji);
  return {};
}

}  // namespace gui::screen_line
