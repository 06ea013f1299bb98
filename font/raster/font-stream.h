#pragma once

// The bytes of a font source as a FreeType stream: static or shared bytes read
// in place, a file memory-mapped when possible and read through an 8192-byte
// buffer otherwise. Once handed to FT_Open_Face the stream belongs to
// FreeType, which closes it (freeing it here) with the face, or at once when
// the face cannot be opened.

#include <cstdint>
#include <memory>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "errors/error.h"
#include "font/parse/font-data-handle.h"
#include "font/raster/font-file.h"

namespace font::raster {

class FontStream;

struct FontStreamDeleter {
  void operator()(FontStream* stream) const;
};
using FontStreamPtr = std::unique_ptr<FontStream, FontStreamDeleter>;

// Errors: "opening file {}", "querying metadata for {}" as context of the
// system error, or "{} is not a file".
errors::Result<FontStreamPtr> open_font_stream(const FontDataSource& source,
                                               FileAccess access = FileAccess::MapWhenPossible);

// Gives the stream to FreeType: pass the result to FT_Open_Face at once.
FT_Stream release_to_freetype(FontStreamPtr stream);

}  // namespace font::raster
