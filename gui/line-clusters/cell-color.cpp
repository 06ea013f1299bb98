// Cell colour resolution.

#include "gui/line-clusters/cell-color.h"

#include "gui/cell-colors/linear-color.h"

namespace gui::line_clusters {
namespace {

using cell::ColorAttribute;
using Kind = ColorAttribute::Kind;

// Resolves a foreground by itself, with neither bold brightening nor a text style. It serves as
// the last fallback of `resolve_cell_fg_color`.
color::SrgbaTuple own_foreground(const ColorAttribute& fg, const term::ColorPalette& palette) {
  if (fg.is_true_color()) return fg.color;
  if (fg.kind == Kind::PaletteIndex) return palette.colors[fg.index];
  return palette.foreground;
}

}  // namespace

color::LinearRgba resolve_cell_fg_color(const cell::CellAttributes& attributes,
                                        const ColorAttribute& color,
                                        const term::ColorPalette& palette,
                                        config::BoldBrightenMode bold_brightens,
                                        const config::TextStyle& style) {
  color::SrgbaTuple srgb;
  if (color.is_true_color()) {
    srgb = color.color;
  } else if (color.kind == Kind::PaletteIndex) {
    unsigned index = color.index;
    // Only the first eight entries move, to the matching entry eight places up: bold text in
    // colour 1 uses entry 9, while colour 9 stays at 9. True colours never get here.
    if (index < 8 && bold_brightens != config::BoldBrightenMode::No &&
        attributes.intensity() == cell::Intensity::Bold) {
      index += 8;
    }
    srgb = palette.colors[index];
  } else if (style.foreground) {
    // Reached only for a default `color`, so the style does not override a colour the cell sets
    // explicitly.
    srgb = style.foreground->color;
  } else {
    // `color` may be the underline's while the cell has a foreground of its own, so a default
    // underline takes the cell's text colour before the palette's default.
    srgb = own_foreground(attributes.foreground(), palette);
  }
  return cell_colors::to_linear(srgb);
}

color::LinearRgba resolve_cell_bg_color(const ColorAttribute& color,
                                        const term::ColorPalette& palette) {
  // Backgrounds depend on the attribute and palette alone; bold has no effect on them.
  if (color.is_true_color()) return cell_colors::to_linear(color.color);
  if (color.kind == Kind::PaletteIndex) return cell_colors::to_linear(palette.colors[color.index]);
  return cell_colors::to_linear(palette.background);
}

}  // namespace gui::line_clusters
