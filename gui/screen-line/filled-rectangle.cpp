// Solid rectangles.

#include "gui/screen-line/filled-rectangle.h"

namespace gui::screen_line {

render::Quad filled_rectangle(render::QuadAllocator& layers, std::size_t sub_layer,
                              const WindowFrame& frame, float x, float y, float width,
                              float height, const color::LinearRgba& color) {
  render::Quad quad = layers.allocate(sub_layer);
  // From the window's corner to its centre: in a window 800 wide, x = 100 becomes -300.
  const float left = x - frame.width / 2;
  const float top = y - frame.height / 2;
  quad.set_position(left, top, left + width, top + height);
  quad.set_texture(frame.white_block);
  quad.set_has_color(render::kIsSolidColor);
  // Both colours are equal and the mix is 0, so the rectangle has one steady colour.
  quad.set_colors(linear_color(color), linear_color(color), 0);
  quad.set_hsv(std::nullopt);
  return quad;
}

}  // namespace gui::screen_line
