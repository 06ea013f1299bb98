#pragma once

// The rasterizer that draws every glyph, plain or colour, through HarfBuzz's
// paint interface. That interface arrived in HarfBuzz 7.0; built against an
// older HarfBuzz, asking for this rasterizer fails with the reason.

#include <memory>

#include "errors/error.h"
#include "font/parse/parsed-font.h"
#include "font/raster/font-rasterizer.h"

namespace font::raster {

errors::Result<std::unique_ptr<FontRasterizer>> new_harfbuzz_rasterizer(const ParsedFont& font);

}  // namespace font::raster
