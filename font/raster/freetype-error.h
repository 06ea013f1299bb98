#pragma once

// FreeType error codes as errors: "FreeType error 85 0x55: unknown file
// format", with the name of the FreeType function as context.

#include <string_view>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "errors/error.h"

namespace font::raster {

// The error of a FreeType code, without context.
errors::Error freetype_error(FT_Error code);

// Success for 0, else the error of `code` with `function` as context.
errors::Result<void> check_freetype(FT_Error code, std::string_view function);

}  // namespace font::raster
