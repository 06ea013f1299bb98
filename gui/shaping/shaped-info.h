#pragma once

// One shaped glyph of a cluster as the line renderer draws it: the
// shaper's placement, the glyph's atlas record, and the built-in drawing
// that replaces it when the glyph is a box-drawing or similar character.

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "font/shape/font-shaper.h"
#include "gui/custom-glyph/block-key.h"
#include "gui/glyph-cache/cached-glyph.h"

namespace gui::shaping {

struct ShapedInfo {
  font::shape::GlyphInfo info;
  std::shared_ptr<const glyph_cache::CachedGlyph> glyph;
  std::optional<custom_glyph::BlockKey> block_key;

  // One record per glyph; `glyphs` in the order of `infos`.
  static std::vector<ShapedInfo> from_glyphs(
      std::span<const font::shape::GlyphInfo> infos,
      std::span<const std::shared_ptr<const glyph_cache::CachedGlyph>> glyphs);
};

// Shared by the cache and every line that shows the text.
using ShapedList = std::shared_ptr<const std::vector<ShapedInfo>>;

}  // namespace gui::shaping
