#pragma once

// Two sprites of one cell placed first in every new atlas: opaque white,
// whose coordinates solid rectangles use, and fully transparent.

#include "gui/glyph-cache/glyph-cache.h"
#include "gui/render/render-error.h"
#include "gui/render/render-metrics.h"
#include "window/bitmaps/atlas.h"

namespace gui::render_state {

struct UtilSpriteSet {
  window::bitmaps::Sprite white_block;
  window::bitmaps::Sprite transparent_block;
};

// A full atlas is the error, with the side that would hold both.
render::RenderResult<UtilSpriteSet> make_util_sprites(glyph_cache::GlyphCache& cache, const render::RenderMetrics& metrics);

}  // namespace gui::render_state
