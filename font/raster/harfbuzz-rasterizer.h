#pragma once

// The rasterizer that draws every glyph, plain or colour, through HarfBuzz's
// paint interface. That interface arrived in HarfBuzz 7.0, after the HarfBuzz
// this system is built with, so asking for this rasterizer fails with the
// reason, whichever HarfBuzz the build found.

#include <memory>

#include "errors/error.h"
#include "font/parse/parsed-font.h"
#include "font/raster/font-rasterizer.h"

namespace font::raster {

errors::Result<std::unique_ptr<FontRasterizer>> new_harfbuzz_rasterizer(const ParsedFont& font);

}  // namespace font::raster
