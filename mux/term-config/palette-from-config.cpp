// Building the terminal palette from configured colours.

#include "mux/term-config/palette-from-config.h"

#include "logging/log.h"

namespace mux {
namespace {

// Lays the configured colours over the default palette. An empty optional leaves its slot alone,
// so a colour that the configuration does not set keeps the terminal's default. The ansi, bright
// and indexed colours share one table but never write the same entry.
void lay(color::SrgbaTuple& slot, const std::optional<config::RgbaColor>& colour) {
  if (colour) slot = colour->color;
}

}  // namespace

term::ColorPalette palette_from_config(const config::Palette& palette) {
  term::ColorPalette out = term::ColorPalette::default_palette();
  lay(out.foreground, palette.foreground);
  lay(out.background, palette.background);
  lay(out.cursor_fg, palette.cursor_fg);
  lay(out.cursor_bg, palette.cursor_bg);
  lay(out.cursor_border, palette.cursor_border);
  lay(out.selection_fg, palette.selection_fg);
  lay(out.selection_bg, palette.selection_bg);
  lay(out.scrollbar_thumb, palette.scrollbar_thumb);
  lay(out.split, palette.split);
  if (palette.ansi) {
    for (std::size_t i = 0; i < 8; ++i) out.colors[i] = (*palette.ansi)[i].color;
  }
  // Here brights[0] is colour 8 and brights[7] colour 15; the eight are set together or not at
  // all.
  if (palette.brights) {
    for (std::size_t i = 0; i < 8; ++i) out.colors[i + 8] = (*palette.brights)[i].color;
  }
  for (const auto& [index, colour] : palette.indexed) {
    if (index >= 16) {
      out.colors[index] = colour.color;
    } else {
      logging::warn("config::color",
                    "Ignoring invalid colors.indexed index {}; use `ansi` or `brights` to specify "
                    "lower indices",
                    index);
    }
  }
  return out;
}

}  // namespace mux
