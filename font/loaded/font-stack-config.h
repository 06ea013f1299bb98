#pragma once

// The configuration a font configuration is built from: the font options of
// the configuration record, in the configuration's own types, with the
// generation they were loaded under. Shared, immutable, safe between threads
// (the fallback resolver holds one).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/appearance/font-enums.h"
#include "config/appearance/text-style.h"
#include "config/types/option-enums.h"
#include "font/raster/font-options.h"

namespace font::loaded {

struct FontStackConfig {
  // Raised by every configuration reload.
  std::uint64_t generation = 0;
  config::TextStyle font = config::TextStyle::default_style();
  double font_size = 12.0;
  std::vector<config::StyleRule> font_rules;
  // The window frame's title font and size.
  std::optional<config::TextStyle> window_frame_font;
  std::optional<double> window_frame_font_size;
  std::optional<config::TextStyle> command_palette_font;
  double command_palette_font_size = 14.0;
  std::optional<config::TextStyle> char_select_font;
  double char_select_font_size = 18.0;
  std::optional<config::TextStyle> pane_select_font;
  double pane_select_font_size = 36.0;
  bool use_cap_height_to_scale_fallback_fonts = false;
  bool warn_about_missing_glyphs = true;
  bool sort_fallback_fonts_by_coverage = true;
  bool search_font_dirs_for_fallback = true;
  config::BoldBrightenMode bold_brightens_ansi_colors = config::BoldBrightenMode::BrightAndBold;
  config::DisplayPixelGeometry display_pixel_geometry = config::DisplayPixelGeometry::RGB;
  // FreeType, locator, shaper and rasterizer choices and the font directories.
  raster::FontOptions font_options;
};

using FontConfigHandle = std::shared_ptr<const FontStackConfig>;

// Pixel size of a point size: points × dpi / 72, clamped to 0..65535 and
// truncated.
std::uint16_t pixel_size(double points, std::uint32_t dpi);

// The font stack's request for a configured font.
FontAttributes to_request(const config::FontAttributes& attributes);

}  // namespace font::loaded
