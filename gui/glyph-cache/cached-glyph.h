#pragma once

// A glyph as painting uses it: where its bitmap lies in the atlas (none for
// a glyph without pixels, such as a space) and how to place it. Immutable
// and shared once made.

#include <memory>
#include <optional>

#include "window/bitmaps/atlas.h"

namespace gui::glyph_cache {

struct CachedGlyph {
  bool has_color = false;  // the bitmap carries its own colours
  double x_advance = 0;
  double x_offset = 0;
  double y_offset = 0;
  double bearing_x = 0;
  double bearing_y = 0;
  // 1 for every glyph with a bitmap (already at its final size); for one
  // without, the scale that was computed for it.
  double scale = 1.0;
  std::optional<window::bitmaps::Sprite> texture;
  float brightness = 1.0f;  // 0.5 for a font drawn dim

  // No pixels, no offsets, scale and brightness 1.
  static CachedGlyph blank() { return {}; }
};

}  // namespace gui::glyph_cache
