// The legacy computing symbols drawn built in: sextant and octant mosaics,
// the wedges between mosaic points, triangles, hatching, and the diagonals
// between the middles of the cell's edges.

#include <algorithm>
#include <array>
#include <utility>

#include "gui/custom-glyph/glyph-tables.h"
#include "gui/custom-glyph/poly-notation.h"

namespace gui::custom_glyph {
namespace {

// Vertices on the edges at 0, 1/3, 2/3, 1 of the height and 0, 1/2, 1 of
// the width.
constexpr std::pair<char32_t, const char*> kWedges[] = {
    {0x1FB3C, "fill: M 0,2/3 L 0,1 L 1/2,1 Z"},
    {0x1FB3D, "fill: M 0,2/3 L 0,1 L 1,1 Z"},
    {0x1FB3E, "fill: M 0,1/3 L 0,1 L 1/2,1 Z"},
    {0x1FB3F, "fill: M 0,1/3 L 0,1 L 1,1 Z"},
    {0x1FB40, "fill: M 0,0 L 0,1 L 1/2,1 Z"},
    {0x1FB41, "fill: M 1/2,0 L 1,0 L 1,1 L 0,1 L 0,1/3 Z"},
    {0x1FB42, "fill: M 1,0 L 1,1 L 0,1 L 0,1/3 Z"},
    {0x1FB43, "fill: M 1/2,0 L 1,0 L 1,1 L 0,1 L 0,2/3 Z"},
    {0x1FB44, "fill: M 1,0 L 1,1 L 0,1 L 0,2/3 Z"},
    {0x1FB45, "fill: M 1/2,0 L 1,0 L 1,1 L 0,1 Z"},
    {0x1FB46, "fill: M 0,2/3 L 1,1/3 L 1,1 L 0,1 Z"},
    {0x1FB47, "fill: M 1/2,1 L 1,2/3 L 1,1 Z"},
    {0x1FB48, "fill: M 0,1 L 1,2/3 L 1,1 Z"},
    {0x1FB49, "fill: M 1/2,1 L 1,1/3 L 1,1 Z"},
    {0x1FB4A, "fill: M 0,1 L 1,1/3 L 1,1 Z"},
    {0x1FB4B, "fill: M 1/2,1 L 1,0 L 1,1 Z"},
    {0x1FB4C, "fill: M 0,0 L 1/2,0 L 1,1/3 L 1,1 L 0,1 Z"},
    {0x1FB4D, "fill: M 0,0 L 1,1/3 L 1,1 L 0,1 Z"},
    {0x1FB4E, "fill: M 0,0 L 1/2,0 L 1,2/3 L 1,1 L 0,1 Z"},
    {0x1FB4F, "fill: M 0,0 L 1,2/3 L 1,1 L 0,1 Z"},
    {0x1FB50, "fill: M 0,0 L 1/2,0 L 1,1 L 0,1 Z"},
    {0x1FB51, "fill: M 0,1/3 L 1,2/3 L 1,1 L 0,1 Z"},
    {0x1FB52, "fill: M 0,0 L 1,0 L 1,1 L 1/2,1 L 0,2/3 Z"},
    {0x1FB53, "fill: M 0,0 L 1,0 L 1,1 L 0,2/3 Z"},
    {0x1FB54, "fill: M 0,0 L 1,0 L 1,1 L 1/2,1 L 0,1/3 Z"},
    {0x1FB55, "fill: M 0,0 L 1,0 L 1,1 L 0,1/3 Z"},
    {0x1FB56, "fill: M 0,0 L 1,0 L 1,1 L 1/2,1 Z"},
    {0x1FB57, "fill: M 0,0 L 1/2,0 L 0,1/3 Z"},
    {0x1FB58, "fill: M 0,0 L 1,0 L 0,1/3 Z"},
    {0x1FB59, "fill: M 0,0 L 1/2,0 L 0,2/3 Z"},
    {0x1FB5A, "fill: M 0,0 L 1,0 L 0,2/3 Z"},
    {0x1FB5B, "fill: M 0,0 L 1/2,0 L 0,1 Z"},
    {0x1FB5C, "fill: M 0,0 L 1,0 L 1,1/3 L 0,2/3 Z"},
    {0x1FB5D, "fill: M 0,0 L 1,0 L 1,2/3 L 1/2,1 L 0,1 Z"},
    {0x1FB5E, "fill: M 0,0 L 1,0 L 1,2/3 L 0,1 Z"},
    {0x1FB5F, "fill: M 0,0 L 1,0 L 1,1/3 L 1/2,1 L 0,1 Z"},
    {0x1FB60, "fill: M 0,0 L 1,0 L 1,1/3 L 0,1 Z"},
    {0x1FB61, "fill: M 0,0 L 1,0 L 1/2,1 L 0,1 Z"},
    {0x1FB62, "fill: M 1/2,0 L 1,0 L 1,1/3 Z"},
    {0x1FB63, "fill: M 0,0 L 1,0 L 1,1/3 Z"},
    {0x1FB64, "fill: M 1/2,0 L 1,0 L 1,2/3 Z"},
    {0x1FB65, "fill: M 0,0 L 1,0 L 1,2/3 Z"},
    {0x1FB66, "fill: M 1/2,0 L 1,0 L 1,1 Z"},
    {0x1FB67, "fill: M 0,0 L 1,0 L 1,2/3 L 0,1/3 Z"},
};
static_assert(std::size(kWedges) == 0x1FB67 - 0x1FB3C + 1);

// Each line goes up to the right from the left or bottom edge (U+1FB98), or
// its mirror image (U+1FB99).
constexpr const char* kHatching[] = {
    "thin: M 0,1/10 L 1/6,0 Z | thin: M 0,3/10 L 3/6,0 Z | thin: M 0,5/10 L 5/6,0 Z"
    " | thin: M 0,7/10 L 1,1/10 Z | thin: M 0,9/10 L 1,3/10 Z | thin: M 1/6,1 L 1,5/10 Z"
    " | thin: M 3/6,1 L 1,7/10 Z | thin: M 5/6,1 L 1,9/10 Z",
    "thin: M 1,1/10 L 5/6,0 Z | thin: M 1,3/10 L 3/6,0 Z | thin: M 1,5/10 L 1/6,0 Z"
    " | thin: M 1,7/10 L 0,1/10 Z | thin: M 1,9/10 L 0,3/10 Z | thin: M 5/6,1 L 0,5/10 Z"
    " | thin: M 3/6,1 L 0,7/10 Z | thin: M 1/6,1 L 0,9/10 Z",
};

using namespace triangle;

// U+1FB68 to U+1FB6F.
constexpr std::uint8_t kTriangles[] = {
    kUpper | kRight | kLower,
    kRight | kLower | kLeft,
    kUpper | kLower | kLeft,
    kUpper | kRight | kLeft,
    kLeft,
    kUpper,
    kRight,
    kLower,
};
// U+1FB9A to U+1FB9F: two full pairs, then four medium pairs.
constexpr std::pair<std::uint8_t, ShadeLevel> kShadedTriangles[] = {
    {kUpper | kLower, ShadeLevel::Full},   {kRight | kLeft, ShadeLevel::Full},
    {kUpper | kLeft, ShadeLevel::Medium},  {kUpper | kRight, ShadeLevel::Medium},
    {kRight | kLower, ShadeLevel::Medium}, {kLower | kLeft, ShadeLevel::Medium},
};

using namespace diagonal;

// U+1FBA0 to U+1FBAE.
constexpr std::uint8_t kDiagonals[] = {
    kUpperLeft,
    kUpperRight,
    kLowerLeft,
    kLowerRight,
    kUpperLeft | kLowerLeft,
    kUpperRight | kLowerRight,
    kLowerLeft | kLowerRight,
    kUpperLeft | kUpperRight,
    kUpperLeft | kLowerRight,
    kUpperRight | kLowerLeft,
    kUpperRight | kLowerLeft | kLowerRight,
    kUpperLeft | kLowerLeft | kLowerRight,
    kUpperLeft | kUpperRight | kLowerRight,
    kUpperLeft | kUpperRight | kLowerLeft,
    kUpperLeft | kUpperRight | kLowerLeft | kLowerRight,
};

// The octant patterns that have characters of their own elsewhere (blank,
// full, halves, quadrants, the sextant-like ones), so the octant block
// leaves them out.
constexpr std::uint8_t kOctantGaps[] = {
    0x00, 0x01, 0x02, 0x03, 0x05, 0x0A, 0x0F, 0x14, 0x28, 0x3F, 0x40, 0x50, 0x55,
    0x5A, 0x5F, 0x80, 0xA0, 0xA5, 0xAA, 0xAF, 0xC0, 0xF0, 0xF5, 0xFA, 0xFC, 0xFF,
};

std::array<std::uint8_t, 230> octant_patterns() {
  std::array<std::uint8_t, 230> patterns{};
  std::size_t next = 0;
  for (int bits = 0; bits <= 0xFF; ++bits) {
    if (std::ranges::find(kOctantGaps, bits) != std::end(kOctantGaps)) continue;
    patterns.at(next++) = static_cast<std::uint8_t>(bits);
  }
  return patterns;
}

std::span<const Poly> table_polys(char32_t c) {
  static const auto wedges = [] {
    std::array<std::span<const Poly>, std::size(kWedges)> polys;
    for (const auto& [code, notation] : kWedges) polys[code - 0x1FB3C] = static_polys(notation);
    return polys;
  }();
  static const std::array<std::span<const Poly>, 2> hatching = {static_polys(kHatching[0]),
                                                                static_polys(kHatching[1])};
  static const auto cross = static_polys("outline: M 1/2,0 L 1/2,1 Z | outline: M 0,1/2 L 1,1/2 Z");
  if (c >= 0x1FB3C && c <= 0x1FB67) return wedges[c - 0x1FB3C];
  if (c == 0x1FB98 || c == 0x1FB99) return hatching[c - 0x1FB98];
  if (c == 0x1FBAF) return cross;
  return {};
}

}  // namespace

std::optional<BlockKey> legacy_computing_key(char32_t c) {
  if (c >= 0x1CD00 && c <= 0x1CDE5) {
    static const auto patterns = octant_patterns();
    return BlockKey{BlockKey::Octant{patterns[c - 0x1CD00]}};
  }
  switch (c) {
    case 0x1CEA0:
      return BlockKey{BlockKey::Octant{0x80}};
    case 0x1CEA3:
      return BlockKey{BlockKey::Octant{0x40}};
    case 0x1CEA8:
      return BlockKey{BlockKey::Octant{0x01}};
    case 0x1CEAB:
      return BlockKey{BlockKey::Octant{0x02}};
    case 0x1FBE6:
      return BlockKey{BlockKey::Octant{0x14}};
    case 0x1FBE7:
      return BlockKey{BlockKey::Octant{0x28}};
    default:
      break;
  }
  if (c >= 0x1FB00 && c <= 0x1FB3B) {
    // Patterns 1 to 62 without the two halves 0x15 and 0x2A.
    unsigned bits = c - 0x1FB00 + 1;
    if (bits >= 0x15) ++bits;
    if (bits >= 0x2A) ++bits;
    return BlockKey{BlockKey::Sextant{static_cast<std::uint8_t>(bits)}};
  }
  if (c >= 0x1FB68 && c <= 0x1FB6F) {
    return BlockKey{BlockKey::Triangles{kTriangles[c - 0x1FB68], ShadeLevel::Full}};
  }
  if (c >= 0x1FB9A && c <= 0x1FB9F) {
    const auto [sides, shade] = kShadedTriangles[c - 0x1FB9A];
    return BlockKey{BlockKey::Triangles{sides, shade}};
  }
  if (c >= 0x1FBA0 && c <= 0x1FBAE) {
    return BlockKey{BlockKey::CellDiagonals{kDiagonals[c - 0x1FBA0]}};
  }
  if (auto polys = table_polys(c); !polys.empty()) return BlockKey{BlockKey::Poly{polys}};
  return std::nullopt;
}

}  // namespace gui::custom_glyph
