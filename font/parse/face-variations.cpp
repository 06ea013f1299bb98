// The named instances of a variable face, each parsed as a font of its own.

#include <fmt/format.h>
#include <ft2build.h>
#include FT_MULTIPLE_MASTERS_H

#include "font/log-targets.h"
#include "font/parse/parsed-font.h"
#include "font/raster/face.h"
#include "font/raster/freetype-error.h"
#include "logging/log.h"

namespace font::raster {

errors::Result<std::vector<ParsedFont>> Face::variations() {
  FT_Face face = face_.get();
  FT_MM_Var* variation = nullptr;
  if (auto ok = check_freetype(FT_Get_MM_Var(face, &variation), "FT_Get_MM_Var"); !ok) {
    return std::unexpected(std::move(ok).error());
  }
  const FT_UInt instance_count = variation->num_namedstyles;
  FT_Done_MM_Var(library(), variation);

  // Parsing moves the face through its instances; it goes back to the one it
  // was opened at, whatever happens.
  const auto own_instance = static_cast<FT_UInt>(face->face_index >> 16);
  struct Restore {
    FT_Face face;
    FT_UInt instance;
    ~Restore() { FT_Set_Named_Instance(face, instance); }
  } restore{face, own_instance};

  std::vector<ParsedFont> instances;
  for (FT_UInt j = 1; j <= instance_count; ++j) {
    if (auto ok = check_freetype(FT_Set_Named_Instance(face, j), "FT_Set_Named_Instance"); !ok) {
      return std::unexpected(std::move(ok).error());
    }
    FontDataHandle instance_handle = handle_;
    instance_handle.variation = j;
    auto parsed = ParsedFont::from_face(*this, std::move(instance_handle));
    if (!parsed) return std::unexpected(std::move(parsed).error());
    instances.push_back(std::move(*parsed));
  }
  if (logging::enabled(logging::Level::Debug, kFtwrapLogTarget)) {
    std::string list;
    for (const ParsedFont& font : instances) list += (list.empty() ? "" : ", ") + font.to_string();
    logging::debug(kFtwrapLogTarget, "Variations: [{}]", list);
  }
  return instances;
}

}  // namespace font::raster
