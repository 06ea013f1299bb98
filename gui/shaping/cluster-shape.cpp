// The shape cache's lookups, shaping on a miss, and the lock glyph.

#include "gui/shaping/cluster-shape.h"

#include <chrono>

#include <fmt/format.h>
#include "gui/shaping/log-targets.h"
#include "logging/log.h"
#include "metrics/recorder.h"
#include "surface/line/line.h"

namespace gui::shaping {
namespace {

using glyph_cache::CachedGlyph;

// A glyph the built-in drawing replaces: no pixels, one cell of advance.
std::shared_ptr<const CachedGlyph> placeholder_glyph(const render::RenderMetrics& metrics) {
  CachedGlyph glyph = CachedGlyph::blank();
  glyph.x_advance = static_cast<double>(metrics.cell_size.width);
  return std::make_shared<const CachedGlyph>(glyph);
}

bool drawn_built_in(const ShapeContext& context, const font::shape::GlyphInfo& info) {
  return context.custom_block_glyphs && info.only_char &&
         custom_glyph::BlockKey::from_char(*info.only_char).has_value();
}

}  // namespace

std::vector<ShapedInfo> ShapedInfo::from_glyphs(
    std::span<const font::shape::GlyphInfo> infos,
    std::span<const std::shared_ptr<const CachedGlyph>> glyphs) {
  std::vector<ShapedInfo> out;
  out.reserve(infos.size());
  for (std::size_t i = 0; i < infos.size() && i < glyphs.size(); ++i) {
    std::optional<custom_glyph::BlockKey> key;
    if (infos[i].only_char) key = custom_glyph::BlockKey::from_char(*infos[i].only_char);
    out.push_back({infos[i], glyphs[i], std::move(key)});
  }
  return out;
}

render::RenderResult<ShapedList> cached_cluster_shape(
    ShapeContext& context, const config::TextStyle& style, const surface::CellCluster& cluster,
    const std::shared_ptr<font::loaded::LoadedFont>& font_override) {
  const auto start = std::chrono::steady_clock::now();
  ShapedList list;

  if (ShapeCacheValue* hit = context.cache.get(BorrowedShapeCacheKey{style, cluster.text})) {
    if (auto* cached_error = std::get_if<errors::Error>(hit)) {
      return std::unexpected(render::RenderError(
          errors::Error(fmt::format("cached shaper error: {}", cached_error->to_string()))));
    }
    list = std::get<ShapedList>(*hit);
  } else {
    std::shared_ptr<font::loaded::LoadedFont> font = font_override;
    if (!font) {
      auto resolved = context.fonts.resolve_font(style);
      if (!resolved) return std::unexpected(render::RenderError(std::move(resolved.error())));
      font = std::move(*resolved);
    }

    metrics::increment_counter("render.clusters_shaped");
    const bool custom = context.custom_block_glyphs;
    auto infos = font->shape(
        cluster.text, context.on_fallback_resolved,
        // Characters drawn built in need no fallback font.
        [custom](char32_t c) { return !(custom && custom_glyph::BlockKey::from_char(c)); },
        cluster.presentation, cluster.direction, std::nullopt, &cluster);
    if (!infos) {
      if (font::loaded::is_clear_shape_cache(infos.error())) {
        return std::unexpected(render::RenderError(std::move(infos.error())));
      }
      errors::Error reported(fmt::format("shaper error: {}", infos.error().to_string()));
      context.cache.put(ShapeCacheKey{style, cluster.text}, std::move(infos.error()));
      return std::unexpected(render::RenderError(std::move(reported)));
    }

    std::vector<std::shared_ptr<const CachedGlyph>> glyphs;
    glyphs.reserve(infos->size());
    for (std::size_t i = 0; i < infos->size(); ++i) {
      const font::shape::GlyphInfo& info = (*infos)[i];
      if (drawn_built_in(context, info)) {
        glyphs.push_back(placeholder_glyph(context.metrics));
        continue;
      }
      const bool followed_by_space = i + 1 < infos->size() && (*infos)[i + 1].is_space;
      auto glyph = context.glyphs.load_glyph(info, style, followed_by_space, *font, context.metrics,
                                      info.num_cells);
      if (!glyph) return std::unexpected(std::move(glyph.error()));
      glyphs.push_back(std::move(*glyph));
    }
    list = std::make_shared<const std::vector<ShapedInfo>>(ShapedInfo::from_glyphs(*infos, glyphs));
    context.cache.put(ShapeCacheKey{style, cluster.text}, list);
  }

  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  metrics::record_histogram("cached_cluster_shape", elapsed.count());
  logging::trace(kRenderLogTarget, "shape_resolve for cluster len {} -> elapsed {}",
                 cluster.text.size(), elapsed.count());
  return list;
}

render::RenderResult<std::shared_ptr<const CachedGlyph>> resolve_lock_glyph(
    ShapeContext& context, const config::TextStyle& style, const cell::CellAttributes& attributes,
    const std::shared_ptr<font::loaded::LoadedFont>& font) {
  const surface::Line line = surface::Line::from_text("\uf023", attributes, 0);
  const std::vector<surface::CellCluster> clusters = line.cluster();
  if (clusters.empty()) return std::unexpected(render::RenderError(errors::Error("lock glyph has no cluster")));
  auto shaped = cached_cluster_shape(context, style, clusters.front(), font);
  if (!shaped) return std::unexpected(std::move(shaped.error()));
  if ((*shaped)->empty()) {
    return std::unexpected(render::RenderError(errors::Error("lock glyph shaped to nothing")));
  }
  return (*shaped)->front().glyph;
}

}  // namespace gui::shaping
