#pragma once

// The key of a rasterized glyph: which glyph of which font of which loaded
// font, for how many cells and which cell size, in which text style.
// Lookups use BorrowedGlyphKey, which points at the caller's style, so a hit
// copies nothing; the style is copied only when an entry is made.

#include <cstddef>
#include <cstdint>

#include "config/appearance/text-style.h"

namespace gui::glyph_cache {

struct BorrowedGlyphKey;

struct GlyphKey {
  std::size_t font_idx = 0;
  std::uint32_t glyph_pos = 0;
  std::uint8_t num_cells = 0;
  bool followed_by_space = false;
  config::TextStyle style;
  std::uint16_t cell_width = 0;
  std::uint16_t cell_height = 0;
  std::uint64_t font_id = 0;

  static GlyphKey from(const BorrowedGlyphKey& key);
  friend bool operator==(const GlyphKey&, const GlyphKey&) = default;
};

struct BorrowedGlyphKey {
  std::size_t font_idx = 0;
  std::uint32_t glyph_pos = 0;
  std::uint8_t num_cells = 0;
  bool followed_by_space = false;
  const config::TextStyle* style = nullptr;
  std::uint16_t cell_width = 0;
  std::uint16_t cell_height = 0;
  std::uint64_t font_id = 0;
};

// Hashes the owned and the borrowed form alike.
struct GlyphKeyHash {
  using is_transparent = void;
  std::size_t operator()(const GlyphKey& key) const;
  std::size_t operator()(const BorrowedGlyphKey& key) const;
};

struct GlyphKeyEqual {
  using is_transparent = void;
  bool operator()(const GlyphKey& a, const GlyphKey& b) const { return a == b; }
  bool operator()(const GlyphKey& a, const BorrowedGlyphKey& b) const;
  bool operator()(const BorrowedGlyphKey& a, const GlyphKey& b) const { return (*this)(b, a); }
};

}  // namespace gui::glyph_cache
