#pragma once

// The answer of the glyph cache's image lookup: the sprite of the frame to
// show now, when the next frame is due and whether the sprite shows the
// image's own content yet.

#include <chrono>
#include <optional>

#include "window/bitmaps/atlas.h"

namespace gui::glyph_cache {

struct CachedImage {
  window::bitmaps::Sprite sprite;
  // When the frame shown should change; none for a still image.
  std::optional<std::chrono::steady_clock::time_point> next_due;
  // False while an encoded image still shows the black placeholder.
  bool loaded = true;
};

}  // namespace gui::glyph_cache
