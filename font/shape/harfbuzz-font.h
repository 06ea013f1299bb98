#pragma once

// HarfBuzz fonts made from parsed fonts: the font's bytes wrapped in a blob
// without copying when possible, the face at its index and named instance,
// HarfBuzz's own OpenType functions, and the synthetic italic and bold the
// font asks for. Also the text dump of a shaping buffer and the text of
// OpenType tags, for log messages.
//
//   auto font = shape::font_from_parsed_font(parsed);
//   hb_shape(font->get(), buffer, nullptr, 0);

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <hb.h>

#include "errors/error.h"
#include "font/parse/font-data-handle.h"
#include "font/parse/parsed-font.h"
#include "font/raster/font-file.h"

namespace font::shape {

template <class T, void (*Destroy)(T*)>
struct HbDeleter {
  void operator()(T* object) const { Destroy(object); }
};
// One reference to a HarfBuzz object, released when dropped.
using BlobPtr = std::unique_ptr<hb_blob_t, HbDeleter<hb_blob_t, hb_blob_destroy>>;
using FacePtr = std::unique_ptr<hb_face_t, HbDeleter<hb_face_t, hb_face_destroy>>;
using FontPtr = std::unique_ptr<hb_font_t, HbDeleter<hb_font_t, hb_font_destroy>>;
using BufferPtr = std::unique_ptr<hb_buffer_t, HbDeleter<hb_buffer_t, hb_buffer_destroy>>;

class Blob {
 public:
  explicit Blob(BlobPtr blob) : blob_(std::move(blob)) {}

  hb_blob_t* get() const { return blob_.get(); }
  // "Blob { blob: 0x5581... }".
  std::string to_string() const;

 private:
  BlobPtr blob_;
};

// The blob of a source's bytes, read-only. Static bytes are used in place,
// shared bytes hold a reference, a file is mapped (or, when mapping fails,
// read into memory the blob owns). Errors: "{} is too large to pass to
// harfbuzz! (len={})" for files of 4 GiB or more, the file's errors, and
// "failed to wrap font as blob".
errors::Result<Blob> blob_from_source(
    const FontDataSource& source, raster::FileAccess access = raster::FileAccess::MapWhenPossible);

// Emboldening of outlines and, unless in place, of advances, as fractions
// of the em.
struct SyntheticBold {
  float x = 0;
  float y = 0;
  bool in_place = false;

  friend bool operator==(const SyntheticBold&, const SyntheticBold&) = default;
};

class HarfbuzzFont {
 public:
  HarfbuzzFont(FontPtr font, std::optional<SyntheticBold> bold)
      : font_(std::move(font)), bold_(bold) {}

  hb_font_t* get() const { return font_.get(); }
  float synthetic_slant() const { return hb_font_get_synthetic_slant(font_.get()); }
  const std::optional<SyntheticBold>& synthetic_bold() const { return bold_; }

 private:
  FontPtr font_;
  std::optional<SyntheticBold> bold_;
};

// The font at face index variation × 65536 + index, with the OpenType
// functions; slanted by 0.2 for synthetic italic, emboldened by 0.02 (not in
// place) for synthetic bold. Errors: those of the blob, "failed to create
// harfbuzz Face", "failed to create harfbuzz Font".
errors::Result<HarfbuzzFont> font_from_parsed_font(
    const ParsedFont& font, raster::FileAccess access = raster::FileAccess::MapWhenPossible);

// HarfBuzz's text serialization of every glyph of the buffer, with glyph
// names from `font` when one is given; empty for an empty buffer.
std::string buffer_text(hb_buffer_t* buffer, hb_font_t* font = nullptr);

// The four characters of an OpenType tag: "GSUB", "png ".
std::string tag_text(hb_tag_t tag);

}  // namespace font::shape
