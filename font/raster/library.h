#pragma once

// One FreeType library with the process-wide FreeType settings applied, and
// the opening of faces from font sources. Every user (a shaper, a rasterizer,
// a parsing pass) creates its own; the faces opened from it share it, so it
// lives until the last of them is gone. A library and its faces belong to one
// thread at a time.
//
//   auto library = raster::Library::create(options);
//   auto face = library->face_from_locator(handle);
//   auto size = face->set_font_size(12.0, 96);

#include <memory>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "errors/error.h"
#include "font/parse/font-data-handle.h"
#include "font/raster/font-options.h"
#include "font/raster/measured-sizes.h"

namespace font::raster {

class Face;

struct FaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
// A face as FreeType made it; destroy it before its library.
using FaceHandle = std::unique_ptr<FT_FaceRec_, FaceDeleter>;

// The FreeType library handle and the options it was made with.
struct LibraryState {
  FT_Library library = nullptr;
  FontOptions options;
  // What the library's faces measured when sized; written through the
  // faces' const view of the state.
  mutable MeasuredSizes measured_sizes;

  LibraryState() = default;
  LibraryState(const LibraryState&) = delete;
  LibraryState& operator=(const LibraryState&) = delete;
  ~LibraryState() {
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

class Library {
 public:
  // FT_Init_FreeType, then the "truetype" interpreter version when set, the
  // "pcf" long family names, and the default LCD filter.
  static errors::Result<Library> create(const FontOptions& options = {});

  // Opens face `face_index` of the source (−1 asks FreeType only for the
  // number of faces).
  errors::Result<FaceHandle> open_face(const FontDataSource& source, FT_Long face_index) const;

  // Opens the handle's face at its named instance; errors carry the context
  // "face_from_locator(<handle>)".
  errors::Result<Face> face_from_locator(const FontDataHandle& handle) const;

  FT_Library get() const { return state_->library; }
  const FontOptions& options() const { return state_->options; }

 private:
  explicit Library(std::shared_ptr<const LibraryState> state) : state_(std::move(state)) {}

  std::shared_ptr<const LibraryState> state_;
};

}  // namespace font::raster
