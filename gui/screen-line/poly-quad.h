#pragma once

// A list of user-interface polygons (buttons, arrows) drawn into the atlas
// once at the rectangle's size and placed as one quad, tinted with the
// colour: its coverage is the sprite's alpha.

#include <span>

#include "gui/custom-glyph/block-key.h"
#include "gui/render/quad-allocator.h"
#include "gui/screen-line/filled-rectangle.h"
#include "gui/shaping/glyph-source.h"

namespace gui::screen_line {

render::RenderResult<render::Quad> quad_for_polys(render::QuadAllocator& layers, std::size_t sub_layer,
                                                  const WindowFrame& frame, shaping::GlyphSource& glyphs,
                                                  const render::RenderMetrics& metrics, float x, float y,
                                                  float width, float height,
                                                  std::span<const custom_glyph::Poly> polys,
                                                  std::int64_t underline_height,
                                                  const color::LinearRgba& color);

}  // namespace gui::screen_line
