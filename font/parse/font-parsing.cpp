// Parsing all faces and named instances of one font source.

#include "font/parse/font-parsing.h"

#include <limits>

#include "font/log-targets.h"
#include "font/raster/face.h"
#include "font/raster/library.h"
#include "logging/log.h"

namespace font {
namespace {

errors::Result<std::uint32_t> count_faces(const raster::Library& library,
                                          const FontDataSource& source) {
  auto probe = library.open_face(source, -1);
  if (!probe) return std::unexpected(std::move(probe).error().add_context("query_num_faces"));
  const FT_Long count = (*probe)->num_faces;
  if (count < 0 || count > std::numeric_limits<std::uint32_t>::max()) {
    return errors::failf("face count {} of {} does not fit in 32 bits", count,
                         source_name(source));
  }
  return static_cast<std::uint32_t>(count);
}

// The named instances of a variable face, else the face itself.
errors::Result<void> parse_face(raster::Face& face, const FontDataHandle& handle,
                                std::vector<ParsedFont>& fonts) {
  if (auto instances = face.variations()) {
    for (ParsedFont& font : *instances) fonts.push_back(std::move(font));
    return {};
  }
  auto parsed = ParsedFont::from_face(face, handle);
  if (!parsed) return std::unexpected(std::move(parsed).error());
  fonts.push_back(std::move(*parsed));
  return {};
}

}  // namespace

errors::Result<void> parse_and_collect_font_info(const FontDataSource& source,
                                                 std::vector<ParsedFont>& fonts,
                                                 const FontOrigin& origin,
                                                 const raster::FontOptions& options) {
  auto library = raster::Library::create(options);
  if (!library) return std::unexpected(std::move(library).error());
  auto count = count_faces(*library, source);
  if (!count) return std::unexpected(std::move(count).error());

  for (std::uint32_t index = 0; index < *count; ++index) {
    const FontDataHandle handle{.source = source, .index = index, .variation = 0,
                                .origin = origin, .coverage = std::nullopt};
    auto face = library->face_from_locator(handle);
    auto parsed = face ? parse_face(*face, handle, fonts)
                       : errors::Result<void>(std::unexpected(std::move(face).error()));
    if (!parsed) {
      logging::trace(kParserLogTarget, "error while parsing {} index {}: {}",
                     to_debug_string(source), index, parsed.error());
    }
  }
  return {};
}

}  // namespace font
