#pragma once

// How a rasterized glyph is fitted to the cells it covers: the factor its
// bitmap is resized by, the factor applied to its metrics, and the vertical
// adjustment of a fallback font. A primary-font glyph too wide for its cells
// is shrunk by one over the cell count (never by the ratio of widths, so a
// one-cell glyph keeps its size); fallback glyphs are brought to the primary
// font's cell height and then, unless they may overflow, to the width of
// their cells plus a quarter.

#include <cstddef>
#include <cstdint>

#include "config/appearance/font-enums.h"

namespace gui::glyph_cache {

struct GlyphScaleInputs {
  std::size_t font_idx = 0;  // 0 is the primary font
  double base_cell_width = 0;
  double base_cell_height = 0;
  double idx_cell_width = 0;   // of the font that supplied the glyph
  double idx_cell_height = 0;
  bool idx_is_scaled = false;  // that font's metrics come from outlines
  double idx_force_y_adjust = 0;
  double glyph_width = 0;  // of the rasterized bitmap
  bool prescaled = false;  // the rasterizer already sized the bitmap
  std::uint8_t num_cells = 1;
  bool followed_by_space = false;
  config::AllowSquareGlyphOverflow overflow = config::AllowSquareGlyphOverflow::Never;
};

struct GlyphScale {
  double bitmap = 1.0;
  double metrics = 1.0;
  double y_adjust = 0.0;
  friend bool operator==(const GlyphScale&, const GlyphScale&) = default;
};

GlyphScale choose_glyph_scale(const GlyphScaleInputs& in);

}  // namespace gui::glyph_cache
