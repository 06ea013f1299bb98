#pragma once

// The configuration options the font stack reads: FreeType's process-wide
// properties, how glyphs are loaded for measuring, and whether fonts with SVG
// glyphs are refused. The defaults are the configuration's defaults; the
// owner of the configuration builds one of these for each library it opens.

#include <cstdint>
#include <optional>

#include "font/parse/font-attributes.h"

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
};

}  // namespace font::raster
