#pragma once

// The key of a built-in glyph's sprite: the drawing and the cell size it was
// drawn for, each side truncated to 16 bits. A key drawn at its own size
// carries the window's cell size as well, so a change of font size still
// makes a new key.

#include <cstdint>
#include <functional>

#include "gui/custom-glyph/block-key.h"

namespace gui::glyph_cache {

struct SizedBlockKey {
  custom_glyph::BlockKey key;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  friend bool operator==(const SizedBlockKey&, const SizedBlockKey&) = default;
};

struct SizedBlockKeyHash {
  std::size_t operator()(const SizedBlockKey& sized) const {
    return sized.key.hash() ^
           (std::hash<std::uint32_t>{}((std::uint32_t{sized.width} << 16) | sized.height) *
            0x9e3779b97f4a7c15ULL);
  }
};

}  // namespace gui::glyph_cache
