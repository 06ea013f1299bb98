#pragma once

// Draws a BlockKey at a cell size into a new transparent bitmap: white at
// the drawing's opacity, premultiplied. Axis-aligned rectangles (blocks,
// sextants, octants) are never anti-aliased and braille dots always are;
// everything else follows `anti_alias`.
//
//   auto image = draw_block(*BlockKey::from_char(U'╬'), metrics, true);

#include <cstdint>

#include "gui/custom-glyph/block-key.h"
#include "gui/render/render-metrics.h"
#include "window/bitmaps/image.h"

namespace gui::custom_glyph {

struct DrawingSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::int64_t underline_height = 1;
  friend bool operator==(const DrawingSize&, const DrawingSize&) = default;
};

// The metrics' cell, or for PolyWithCustomMetrics the key's own size.
DrawingSize drawing_size(const BlockKey& key, const render::RenderMetrics& metrics);

// An empty size, or one too large to draw (logged), gives a 1x1
// transparent bitmap.
window::bitmaps::Image draw_block(const BlockKey& key, DrawingSize size, bool anti_alias);

}  // namespace gui::custom_glyph
