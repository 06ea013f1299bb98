#pragma once

// The COLR composite modes as cairo compositing operators, for the renderer
// that replays COLR version 1 paint graphs with cairo.

#include <cairo.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_COLOR_H

#include "errors/error.h"

namespace font::raster {

// FT_COLR_COMPOSITE_MAX and anything beyond it are no modes: an error.
errors::Result<cairo_operator_t> to_cairo_operator(FT_Composite_Mode mode);

}  // namespace font::raster
