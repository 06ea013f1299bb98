// Parsing the embedded fonts.

#include "font/builtin/builtin-fonts.h"

#include "font/raster/face.h"
#include "font/raster/library.h"

namespace font {

errors::Result<void> load_built_in_fonts(std::vector<ParsedFont>& fonts,
                                         const raster::FontOptions& options) {
  auto library = raster::Library::create(options);
  if (!library) return std::unexpected(std::move(library).error());
  for (const BuiltinFontFile& file : builtin_font_files()) {
    const FontDataHandle handle{.source = BuiltInSource{file.name, file.data},
                                .index = 0,
                                .variation = 0,
                                .origin = BuiltInOrigin{},
                                .coverage = std::nullopt};
    auto face = library->face_from_locator(handle);
    if (!face) return std::unexpected(std::move(face).error());
    auto parsed = ParsedFont::from_face(*face, handle);
    if (!parsed) return std::unexpected(std::move(parsed).error());
    fonts.push_back(std::move(*parsed));
  }
  return {};
}

}  // namespace font
