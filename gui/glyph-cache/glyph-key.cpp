/*
 * Hashes and compares the two forms of a glyph's key, one owning its text style and one pointing
 * at the caller's. Both hash overloads feed the same field hasher, so a borrowed key finds the
 * bucket of the stored owned one, and the mixed comparison then decides on the full fields. The
 * style pointer is dereferenced unchecked, so it must be set before a borrowed key is hashed,
 * compared or turned into an owned one.
 */
#include "gui/glyph-cache/glyph-key.h"

#include <functional>
#include <string_view>

#include "lfucache/key-hash.h"

namespace gui::glyph_cache {
namespace {

// The result depends on the order of the calls, so values swapped between two fields generally
// hash differently.
std::uint64_t combine(std::uint64_t seed, std::uint64_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

// Families and the foreground's presence: equal styles hash alike, and
// styles that differ elsewhere merely share a bucket.
std::uint64_t style_hash(const config::TextStyle& style) {
  std::uint64_t hash = style.font.size();
  for (const auto& font : style.font) hash = combine(hash, std::hash<std::string_view>{}(font.family));
  return combine(hash, style.foreground.has_value());
}

std::size_t hash_fields(std::size_t font_idx, std::uint32_t glyph_pos, std::uint8_t num_cells,
                        bool followed_by_space, const config::TextStyle& style, std::uint16_t cell_width,
                        std::uint16_t cell_height, std::uint64_t font_id) {
  std::uint64_t hash = font_idx;
  hash = combine(hash, glyph_pos);
  // The flag takes the lowest bit and the count the bits above it: two cells followed by a space
  // give 5, without the space 4.
  hash = combine(hash, (std::uint64_t{num_cells} << 1) | (followed_by_space ? 1 : 0));
  hash = combine(hash, (std::uint64_t{cell_width} << 16) | cell_height);
  hash = combine(hash, font_id);
  hash = combine(hash, style_hash(style));
  return static_cast<std::size_t>(lfucache::seeded_mix(hash));
}

}  // namespace

GlyphKey GlyphKey::from(const BorrowedGlyphKey& key) {
  return {key.font_idx,  key.glyph_pos,  key.num_cells,   key.followed_by_space,
          *key.style,    key.cell_width, key.cell_height, key.font_id};
}

std::size_t GlyphKeyHash::operator()(const GlyphKey& key) const {
  return hash_fields(key.font_idx, key.glyph_pos, key.num_cells, key.followed_by_space, key.style,
                     key.cell_width, key.cell_height, key.font_id);
}

std::size_t GlyphKeyHash::operator()(const BorrowedGlyphKey& key) const {
  return hash_fields(key.font_idx, key.glyph_pos, key.num_cells, key.followed_by_space, *key.style,
                     key.cell_width, key.cell_height, key.font_id);
}

bool GlyphKeyEqual::operator()(const GlyphKey& a, const BorrowedGlyphKey& b) const {
  return a.font_idx == b.font_idx && a.glyph_pos == b.glyph_pos && a.num_cells == b.num_cells &&
         a.followed_by_space == b.followed_by_space && a.cell_width == b.cell_width &&
         a.cell_height == b.cell_height && a.font_id == b.font_id && a.style == *b.style;
}

}  // namespace gui::glyph_cache
