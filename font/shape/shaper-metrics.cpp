// The metrics of the shaper's fonts: each font's at a size and dpi, cached,
// and the font whose metrics stand for the whole list.

#include <cmath>

#include <fmt/format.h>

#include "logging/lazy-text.h"
#include "font/log-targets.h"
#include "font/shape/harfbuzz-shaper.h"
#include "logging/log.h"

namespace font::shape {

// Measures fonts at a size and dpi and picks the one that stands for the whole list. The search in
// metrics starts at index 0 and stops at the first font with a plausible cell height;
// metrics_for_idx then builds that font's FontMetrics or returns the stored one. Both set the size
// of the same faces that shape_pass shapes with, and clear last_size after measuring so that the
// next pass sets its own size again. Cache keys hold the size before the font's scale is applied.
errors::Result<FontMetrics> HarfbuzzShaper::metrics_for_idx(std::size_t font_idx, double size,
                                                            std::uint32_t dpi) {
  auto pair = load_fallback(font_idx, dpi);
  if (!pair) return std::unexpected(std::move(pair).error());
  if (!*pair) return errors::failf("metrics_for_idx: there is no font with idx={}", font_idx);
  const auto key = std::make_tuple(font_idx, size, dpi);
  if (auto cached = metrics_.find(key); cached != metrics_.end()) return cached->second;

  const double scale = fonts_[font_idx].scale.value_or(1.0);
  FontPair& loaded = ***pair;
  auto selected = loaded.face.set_font_size(size * scale, dpi);
  if (!selected) return std::unexpected(std::move(selected).error());
  // The face may now be at another size than the one shaping last gave the
  // HarfBuzz font: the next pass sets it again.
  loaded.last_size.reset();

  const FT_Face face = loaded.face.get();
  // FreeType keeps y_scale in 16.16 and the descender in 26.6 fixed point, for the size set just
  // above. Underline values are in font units: 50 units of a 1000-unit em at 16 pixels have a
  // y_scale of 1.024, and 50 * 1.024 / 64 gives 0.8 pixels.
  const double y_scale = face->size->metrics.y_scale / 65536.0;
  const double descender = face->size->metrics.descender / 64.0;
  // The y adjustment is how far the scale moved the descender: at scale 1.25 a descender of -5
  // would have been -4, so the result is -5 + 4 = -1.
  const FontMetrics metrics{
      .cell_width = selected->width,
      .cell_height = selected->height,
      .descender = descender,
      .underline_thickness = face->underline_thickness * y_scale / 64.0,
      .underline_position = face->underline_position * y_scale / 64.0,
      .cap_height_ratio = selected->cap_height_ratio,
      .cap_height = selected->cap_height,
      .is_scaled = selected->is_scaled,
      .presentation = loaded.presentation,
      .force_y_adjust = selected->is_scaled && scale != 1.0 ? descender - descender / scale : 0.0,
  };
  metrics_.emplace(key, metrics);
  logging::trace(kHarfbuzzShaperLogTarget, "metrics_for_idx={}, size={}, dpi={} -> {}", font_idx,
                 size, dpi, metrics.to_string());
  return metrics;
}

errors::Result<FontMetrics> HarfbuzzShaper::metrics(double size, std::uint32_t dpi) {
  const double theoretical = size * dpi / 72.0;
  logging::trace(kHarfbuzzShaperLogTarget,
                 "compute metrics across these handles for size={}, dpi={},\n"
                 "             theoretical pixel height {}: {}",
                 size, dpi, theoretical, logging::LazyText{[&] {
                   std::string text;
                   for (const ParsedFont& font : fonts_) {
                     text += (text.empty() ? "" : ", ") + font.to_string();
                   }
                   return "[" + text + "]";
                 }});

  std::size_t chosen = 0;
  for (std::size_t idx = 0;; ++idx) {
    // Recorded before loading, so that a font that fails to load is the one metrics_for_idx tries
    // again and reports.
    chosen = idx;
    // A font that does not load ends the search; measuring it reports why.
    auto pair = load_fallback(idx, dpi);
    if (!pair || !*pair) break;
    const double scale = fonts_[idx].scale.value_or(1.0);
    auto selected = (**pair)->face.set_font_size(size * scale, dpi);
    if (!selected) return std::unexpected(std::move(selected).error());
    (**pair)->last_size.reset();
    const double diff = std::abs(theoretical - selected->height);
    const double factor = diff / theoretical;
    // At 12 pt and 96 dpi the theoretical height is 16 pixels, so heights below 48 pass. A height
    // that is too small gives at most factor 1, so in practice this skips only fonts that are far
    // too tall.
    if (factor < 2.0) {
      logging::trace(kHarfbuzzShaperLogTarget,
                     "idx {} cell_height is {}, which is {} away from theoretical\n"
                     "                     height (factor {}). Seems good enough",
                     idx, selected->height, diff, factor);
      break;
    }
    // The last font is kept even when it is implausible, so chosen stays a valid index.
    if (idx + 1 < fonts_.size()) {
      logging::trace(kHarfbuzzShaperLogTarget,
                     "skip idx {} because diff={} factor={} theoretical_height={} cell_height={}",
                     idx, diff, factor, theoretical, selected->height);
      continue;
    }
    logging::warn(kHarfbuzzShaperLogTarget,
                  "metrics: I wanted to skip idx {} because diff={} factor={} "
                  "theoretical_height={} cell_height={}, but there are no more fallback fonts. "
                  "Metrics will likely be crazy.",
                  idx, diff, factor, theoretical, selected->height);
    break;
  }
  return metrics_for_idx(chosen, size, dpi);
}

}  // namespace font::shape
