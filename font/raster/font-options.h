#pragma once

// The configuration options the font stack reads: FreeType's process-wide
// properties, how glyphs are loaded for measuring, whether fonts with SVG
// glyphs are refused, where fonts are found and which shaper and rasterizer
// are used. The defaults are the configuration's defaults; the owner of the
// configuration builds one of these for each library it opens.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/appearance/font-enums.h"
#include "font/parse/font-attributes.h"

namespace font {

using FontLocatorSelection = config::FontLocatorSelection;
using FontRasterizerSelection = config::FontRasterizerSelection;
using FontShaperSelection = config::FontShaperSelection;

}  // namespace font

namespace font::raster {

struct FontOptions {
  // FreeType's TrueType "interpreter-version" property, when set.
  std::optional<std::uint32_t> freetype_interpreter_version;
  // false sets the PCF driver's "no-long-family-names" property.
  bool freetype_pcf_long_family_names = false;
  FreeTypeLoadTarget freetype_load_target = FreeTypeLoadTarget::Normal;
  std::optional<FreeTypeLoadTarget> freetype_render_target;
  std::optional<FreeTypeLoadFlags> freetype_load_flags;
  bool ignore_svg_fonts = false;
  // Directories searched, recursively, for fonts of their own database.
  std::vector<std::filesystem::path> font_dirs;
  FontLocatorSelection font_locator = FontLocatorSelection::FontConfig;
  FontShaperSelection font_shaper = FontShaperSelection::Harfbuzz;
  FontRasterizerSelection font_rasterizer = FontRasterizerSelection::FreeType;
  // Who paints SVG and COLR version 1 glyphs that FreeType refuses to render.
  FontRasterizerSelection font_colr_rasterizer = FontRasterizerSelection::FreeType;
  // HarfBuzz feature texts ("kern", "-liga", "ss01=1") of fonts that set none.
  std::vector<std::string> harfbuzz_features = {"kern", "liga", "clig"};
};

}  // namespace font::raster
