#pragma once

// Reading every face of a font source: each face of a collection, and each
// named instance of a variable face, becomes one parsed font.

#include <vector>

#include "errors/error.h"
#include "font/parse/font-data-handle.h"
#include "font/parse/parsed-font.h"
#include "font/raster/font-options.h"

namespace font {

// Appends the parsed fonts of every face in `source`. Fails only when
// FreeType cannot start or the number of faces cannot be read ("query_num_faces");
// a face that cannot be opened or parsed is skipped (logged at trace level).
errors::Result<void> parse_and_collect_font_info(const FontDataSource& source,
                                                 std::vector<ParsedFont>& fonts,
                                                 const FontOrigin& origin,
                                                 const raster::FontOptions& options = {});

}  // namespace font
