// Creating FreeType libraries and opening faces through our streams.

#include "font/raster/library.h"

#include <cstdint>
#include <string>

#include <fmt/format.h>
#include <ft2build.h>
#include FT_LCD_FILTER_H
#include FT_MODULE_H

#include "font/raster/face.h"
#include "font/raster/font-stream.h"
#include "font/raster/freetype-error.h"

namespace font::raster {

// The setup calls run before the Library is handed out, so a caller gets it fully configured and
// every face opened from it sees the same settings.
errors::Result<Library> Library::create(const FontOptions& options) {
  auto state = std::make_shared<LibraryState>();
  state->options = options;
  // On failure the handle is still null, so the state's destructor skips FT_Done_FreeType.
  if (auto ok = check_freetype(FT_Init_FreeType(&state->library), "FT_Init_FreeType"); !ok) {
    return std::unexpected(std::move(ok).error());
  }
  // Property failures are ignored: a FreeType built without the driver
  // simply keeps its default.
  if (options.freetype_interpreter_version) {
    FT_UInt version = *options.freetype_interpreter_version;
    FT_Property_Set(state->library, "truetype", "interpreter-version", &version);
  }
  // The property is the negation of the option: true for long names is passed as 0, false as 1.
  FT_Bool no_long_family_names = options.freetype_pcf_long_family_names ? 0 : 1;
  FT_Property_Set(state->library, "pcf", "no-long-family-names", &no_long_family_names);
  FT_Library_SetLcdFilter(state->library, FT_LCD_FILTER_DEFAULT);
  return Library(std::move(state));
}

errors::Result<FaceHandle> Library::open_face(const FontDataSource& source,
                                              FT_Long face_index) const {
  // A source that cannot be opened returns here, before FreeType owns anything.
  auto stream = open_font_stream(source);
  if (!stream) return std::unexpected(std::move(stream).error());
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  // FreeType closes the stream from here on, also when the face cannot open.
  args.stream = release_to_freetype(std::move(*stream));
  FT_Face face = nullptr;
  const FT_Error error = FT_Open_Face(state_->library, &args, face_index, &face);
  if (error != 0) {
    return std::unexpected(freetype_error(error).add_context(
        fmt::format("FT_Open_Face(\"{}\", face_index={})", source_name(source), face_index)));
  }
  return FaceHandle(face);
}

errors::Result<Face> Library::face_from_locator(const FontDataHandle& handle) const {
  // FreeType packs two numbers into one index: the face in the low 16 bits, the named instance
  // above them. Index 1 with variation 2 gives (2 << 16) + 1 = 131073.
  const FT_Long face_index =
      (static_cast<FT_Long>(handle.variation) << 16) + static_cast<FT_Long>(handle.index);
  auto face = open_face(handle.source, face_index);
  if (!face) {
    return std::unexpected(std::move(face).error().add_context(
        fmt::format("face_from_locator({})", handle.to_string())));
  }
  // The face takes a share of the state, which keeps the FT_Library alive even after this Library
  // object is destroyed.
  return Face(handle, std::move(*face), state_);
}

}  // namespace font::raster
