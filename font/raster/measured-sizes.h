#pragma once

// What setting a size measured on a face, remembered by font and size for
// the faces of one library. Measuring loads every ASCII glyph with hinting
// (about 2 ms for a hinted TrueType face), and a shaper closes a font that
// did not help a pass and opens it again for the next: text that the primary
// font lacks (a screen of CJK) would measure it again for every run shaped.
// A face opened again from the same font is sized as the first one was,
// without measuring.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "font/parse/font-data-handle.h"
#include "font/raster/selected-font-size.h"

namespace font::raster {

// A size as set on a face: what it measured, and the fixed strike chosen
// when the face has no scalable outlines.
struct MeasuredSize {
  SelectedFontSize selected;
  std::optional<int> strike;
};

class MeasuredSizes {
 public:
  const MeasuredSize* find(const FontDataHandle& font, double point_size, std::uint32_t dpi) const;
  void remember(const FontDataHandle& font, double point_size, std::uint32_t dpi, MeasuredSize size);

 private:
  // The source's text and, for bytes in memory, their address; the face
  // index and named instance; the size.
  using Key = std::tuple<std::string, const void*, std::uint32_t, std::uint32_t, double, std::uint32_t>;
  static Key key_of(const FontDataHandle& font, double point_size, std::uint32_t dpi);

  std::map<Key, MeasuredSize> sizes_;
};

}  // namespace font::raster
