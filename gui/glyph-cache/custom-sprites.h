#pragma once

// The sprites a glyph cache draws itself rather than taking from a font:
// cursor shapes by width, and the cell-sized underline, strike-through and
// overline lines. They live in the glyph cache's atlas and go with it. The
// built-in glyph drawing fills and looks them up; the built-in block glyphs
// keep their map here too.

#include <cstdint>
#include <functional>
#include <unordered_map>

#include "gui/glyph-cache/sized-block-key.h"
#include "window/bitmaps/atlas.h"

namespace gui::glyph_cache {

struct CursorSpriteKey {
  std::uint8_t shape = 0;  // the cursor shape's code, Default 0 ... SteadyBar 6
  std::uint8_t cells = 1;
  friend bool operator==(const CursorSpriteKey&, const CursorSpriteKey&) = default;
};

struct DecorationSpriteKey {
  std::uint16_t cell_width = 0;
  std::uint16_t cell_height = 0;
  std::uint8_t underline = 0;  // None 0, Single 1, Double 2, Curly 3, Dotted 4, Dashed 5
  bool strikethrough = false;
  bool overline = false;
  friend bool operator==(const DecorationSpriteKey&, const DecorationSpriteKey&) = default;
};

struct CursorSpriteKeyHash {
  std::size_t operator()(const CursorSpriteKey& key) const {
    return std::hash<std::uint32_t>{}((std::uint32_t{key.shape} << 8) | key.cells);
  }
};

struct DecorationSpriteKeyHash {
  std::size_t operator()(const DecorationSpriteKey& key) const {
    const std::uint64_t packed = (std::uint64_t{key.cell_width} << 32) | (std::uint64_t{key.cell_height} << 16) |
                                 (std::uint64_t{key.underline} << 2) | (key.strikethrough ? 2u : 0u) |
                                 (key.overline ? 1u : 0u);
    return std::hash<std::uint64_t>{}(packed);
  }
};

struct CustomSprites {
  std::unordered_map<CursorSpriteKey, window::bitmaps::Sprite, CursorSpriteKeyHash> cursor_sprites;
  std::unordered_map<DecorationSpriteKey, window::bitmaps::Sprite, DecorationSpriteKeyHash>
      decoration_sprites;
  std::unordered_map<SizedBlockKey, window::bitmaps::Sprite, SizedBlockKeyHash> block_sprites;
};

}  // namespace gui::glyph_cache
