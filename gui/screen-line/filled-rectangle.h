#pragma once

// A solid rectangle on one sub-layer: cell backgrounds, selection, reverse
// video, pane backgrounds, the bell and the scroll thumb. Positions are
// window pixels from the top-left corner; quads are written relative to
// the window's centre, sampling the atlas's white block.

#include "color/linear-rgba.h"
#include "gui/render/image-allowance.h"
#include "gui/render/quad-allocator.h"
#include "window/bitmaps/rect.h"

namespace gui::screen_line {

struct WindowFrame {
  float width = 0;   // pixels
  float height = 0;  // pixels
  window::bitmaps::TextureRect white_block;
  render::ImageAllowance images;  // how this frame may draw pictures
};

inline render::LinearColor linear_color(const color::LinearRgba& c) { return {c.r, c.g, c.b, c.a}; }

// The quad's hsv is (1, 1, 1); callers may set it afterwards.
render::Quad filled_rectangle(render::QuadAllocator& layers, std::size_t sub_layer,
                              const WindowFrame& frame, float x, float y, float width,
                              float height, const color::LinearRgba& color);

}  // namespace gui::screen_line
