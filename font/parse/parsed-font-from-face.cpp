// A parsed font from an open face: classes and names, cap height, fixed
// sizes and palettes.

#include <ft2build.h>
#include FT_TRUETYPE_TABLES_H

#include "font/parse/face-classes.h"
#include "font/parse/parsed-font.h"
#include "font/raster/face.h"
#include "font/raster/library.h"

namespace font {

errors::Result<ParsedFont> ParsedFont::from_face(raster::Face& face, FontDataHandle handle) {
  FT_Face ft = face.get();
  const raster::WeightAndWidth classes = face.weight_and_width();

  ParsedFont parsed(std::move(handle));
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
  if (os2 != nullptr && ft->units_per_EM != 0 && os2->sCapHeight != 0) {
    parsed.cap_height = static_cast<double>(os2->sCapHeight) / ft->units_per_EM;
  }
  for (FT_Int i = 0; ft->available_sizes != nullptr && i < ft->num_fixed_sizes; ++i) {
    const FT_Short height = ft->available_sizes[i].height;
    if (height > 0) parsed.pixel_sizes.push_back(static_cast<std::uint16_t>(height));
  }
  if (auto info = face.get_palette_data()) {
    for (std::size_t i = 0; i < info->palettes.size(); ++i) {
      const auto& palette = info->palettes[i];
      parsed.palettes.push_back({.name = palette.name,
                                 .palette_index = i,
                                 .usable_with_light_background = (palette.flags & 1) != 0,
                                 .usable_with_dark_background = (palette.flags & 2) != 0});
    }
  }
  if ((ft->face_flags & FT_FACE_FLAG_SVG) != 0 && face.options().ignore_svg_fonts) {
    return errors::fail("skipping svg font because ignore_svg_fonts=true");
  }

  parsed.names = Names::from_ft_face(face);
  parsed.style = style_from_name((ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0,
                                 parsed.names.full_name);
  parsed.weight = weight_from_name(classes.weight, parsed.names.full_name);
  parsed.stretch = stretch_from_name(classes.width, parsed.names.full_name);
  parsed.assume_emoji_presentation = (ft->face_flags & FT_FACE_FLAG_COLOR) != 0;
  return parsed;
}

errors::Result<ParsedFont> ParsedFont::from_locator(const FontDataHandle& handle,
                                                    const raster::FontOptions& options) {
  auto library = raster::Library::create(options);
  if (!library) return std::unexpected(std::move(library).error());
  auto face = library->face_from_locator(handle);
  if (!face) return std::unexpected(std::move(face).error());
  return from_face(*face, handle);
}

}  // namespace font
