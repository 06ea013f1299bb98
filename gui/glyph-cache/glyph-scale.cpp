/*
 * Chooses the resize factors in three cases: a primary-font glyph, a fallback bitmap the
 * rasterizer already sized, and a fallback bitmap still at its own size.
 */
#include "gui/glyph-cache/glyph-scale.h"

#include <algorithm>

namespace gui::glyph_cache {

GlyphScale choose_glyph_scale(const GlyphScaleInputs& in) {
  const double aspect = in.idx_cell_width / in.idx_cell_height;
  bool allow_overflow = false;
  // Narrow fonts never overflow; square ones (CJK, symbols) as configured.
  if (aspect >= 0.7) {
    switch (in.overflow) {
      case config::AllowSquareGlyphOverflow::Never: allow_overflow = false; break;
      case config::AllowSquareGlyphOverflow::Always: allow_overflow = true; break;
      case config::AllowSquareGlyphOverflow::WhenFollowedBySpace: allow_overflow = in.followed_by_space; break;
    }
  }
  // A count of zero is treated as one, which keeps the division by the count below finite.
  const double cells = std::max<double>(in.num_cells, 1);
  const double max_width = in.base_cell_width * (cells + 0.25);

  GlyphScale scale;
  if (in.font_idx == 0) {
    scale.bitmap = allow_overflow || in.glyph_width <= max_width ? 1.0 : 1.0 / cells;
  } else if (in.prescaled) {
    scale.bitmap = allow_overflow || in.glyph_width <= max_width ? 1.0 : max_width / in.glyph_width;
    scale.metrics = in.idx_is_scaled ? 1.0 : in.base_cell_height / in.idx_cell_height;
    scale.y_adjust = in.idx_force_y_adjust;
  } else {
    const double ratio = in.base_cell_height / in.idx_cell_height;
    // With cell heights 20 and 40 the ratio is 0.5; a bitmap 50 wide would become 25, over the
    // 22.5 that two 10-pixel cells allow, so the factor drops to 0.45.
    scale.bitmap = allow_overflow || ratio * in.glyph_width <= max_width ? ratio : max_width / in.glyph_width;
    scale.y_adjust = in.idx_force_y_adjust;
  }
  return scale;
}

}  // namespace gui::glyph_cache
