#pragma once

// Shaping one cell cluster through the window's shape cache: a hit hands
// out the shared glyph list; a miss shapes the text with the style's font,
// loads every glyph into the atlas (or a placeholder for glyphs drawn
// built in) and caches the list. A shaping failure is cached too, except
// the font layer's request to drop shaped text after new fallback fonts
// arrived. `resolve_lock_glyph` shapes the lock symbol shown at a password
// prompt.

#include <functional>
#include <memory>

#include "config/appearance/text-style.h"
#include "font/loaded/font-configuration.h"
#include "gui/glyph-cache/cached-glyph.h"
#include "gui/render/render-error.h"
#include "gui/render/render-metrics.h"
#include "gui/shaping/glyph-source.h"
#include "gui/shaping/shape-cache.h"
#include "surface/line/cell-cluster.h"

namespace gui::shaping {

// The window's parts that shaping uses.
struct ShapeContext {
  ShapeCache& cache;
  font::loaded::FontConfiguration& fonts;
  GlyphSource& glyphs;
  const render::RenderMetrics& metrics;
  // The option `custom_block_glyphs`.
  bool custom_block_glyphs = true;
  // Runs (on the resolver's thread) once fallback fonts for this text are
  // found; the window then raises its shape epoch and clears the cache.
  std::function<void()> on_fallback_resolved;
};

// `font` replaces the style's font when given.
render::RenderResult<ShapedList> cached_cluster_shape(
    ShapeContext& context, const config::TextStyle& style, const surface::CellCluster& cluster,
    const std::shared_ptr<font::loaded::LoadedFont>& font = nullptr);

// The glyph of U+F023 in `style` with `attributes`.
render::RenderResult<std::shared_ptr<const glyph_cache::CachedGlyph>> resolve_lock_glyph(
    ShapeContext& context, const config::TextStyle& style, const cell::CellAttributes& attributes,
    const std::shared_ptr<font::loaded::LoadedFont>& font = nullptr);

}  // namespace gui::shaping
