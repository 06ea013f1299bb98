/*
 * Fills one cell-sized image twice, first white and then transparent, and allocates each in the
 * cache's atlas. The first allocation that fails ends the function with its error.
 */
#include "gui/render-state/util-sprites.h"

#include <algorithm>

namespace gui::render_state {

using render::RenderError;
using render::RenderMetrics;
using render::RenderResult;


RenderResult<UtilSpriteSet> make_util_sprites(glyph_cache::GlyphCache& cache, const RenderMetrics& metrics) {
  // Clamped before the cast, since a negative size such as -1 would become a huge std::size_t.
  const auto width = static_cast<std::size_t>(std::max<std::int64_t>(metrics.cell_size.width, 0));
  const auto height = static_cast<std::size_t>(std::max<std::int64_t>(metrics.cell_size.height, 0));
  window::bitmaps::Image block(width, height);
  block.clear(0xffffffffu);
  auto white = cache.atlas().allocate(block);
  if (!white) return std::unexpected(RenderError(white.error()));
  block.clear(0);
  auto transparent = cache.atlas().allocate(block);
  if (!transparent) return std::unexpected(RenderError(transparent.error()));
  return UtilSpriteSet{std::move(*white), std::move(*transparent)};
}

}  // namespace gui::render_state
