// Block elements (U+2580 to U+259F) and the legacy computing blocks (U+1FB70
// to U+1FB97): rectangles in eighths of the cell.

#include <array>
#include <initializer_list>
#include <vector>

#include "gui/custom-glyph/glyph-tables.h"

namespace gui::custom_glyph {
namespace {

using K = BlockShape::Kind;

// n is the thickness in eighths, measured from the named edge: lower(3) is the bottom three
// eighths at full width.
constexpr BlockShape upper(std::uint8_t n) { return BlockShape::of(K::UpperBlock, n); }
constexpr BlockShape lower(std::uint8_t n) { return BlockShape::of(K::LowerBlock, n); }
constexpr BlockShape left(std::uint8_t n) { return BlockShape::of(K::LeftBlock, n); }
constexpr BlockShape right(std::uint8_t n) { return BlockShape::of(K::RightBlock, n); }
// A full-height strip between a and b eighths from the left; horizontal() is the same from the
// top, at full width.
constexpr BlockShape vertical(std::uint8_t a, std::uint8_t b) {
  return BlockShape::of(K::VerticalBlock, a, b);
}
constexpr BlockShape horizontal(std::uint8_t a, std::uint8_t b) {
  return BlockShape::of(K::HorizontalBlock, a, b);
}
// The x edges come first, then the y edges: medium(0, 8, 4, 8) is the lower half.
constexpr BlockShape medium(std::uint8_t x0, std::uint8_t x1, std::uint8_t y0, std::uint8_t y1) {
  return BlockShape::custom(x0, x1, y0, y1, ShadeLevel::Medium);
}
constexpr BlockShape full(std::uint8_t x0, std::uint8_t x1, std::uint8_t y0, std::uint8_t y1) {
  return BlockShape::custom(x0, x1, y0, y1, ShadeLevel::Full);
}
constexpr BlockShape kUL = BlockShape::of(K::QuadrantUL);
constexpr BlockShape kUR = BlockShape::of(K::QuadrantUR);
constexpr BlockShape kLL = BlockShape::of(K::QuadrantLL);
constexpr BlockShape kLR = BlockShape::of(K::QuadrantLR);

using Shapes = std::vector<BlockShape>;

// The position is the key: entry i belongs to U+2580 + i, so the order must not change and each of
// the 32 characters needs its entry.
std::vector<Shapes> block_elements() {
  std::vector<Shapes> out;
  out.push_back({upper(4)});  // U+2580
  for (std::uint8_t n = 1; n <= 7; ++n) out.push_back({lower(n)});
  out.push_back({full(0, 8, 0, 8)});  // U+2588
  // Runs downwards, because U+2589 is seven eighths wide and U+258F one eighth.
  for (std::uint8_t n = 7; n >= 1; --n) out.push_back({left(n)});
  out.push_back({right(4)});  // U+2590
  out.push_back({BlockShape::custom(0, 8, 0, 8, ShadeLevel::Light)});
  out.push_back({BlockShape::custom(0, 8, 0, 8, ShadeLevel::Medium)});
  out.push_back({BlockShape::custom(0, 8, 0, 8, ShadeLevel::Dark)});
  out.push_back({upper(1)});  // U+2594
  out.push_back({right(1)});
  out.push_back({kLL});  // U+2596
  out.push_back({kLR});
  out.push_back({kUL});
  out.push_back({kUL, kLL, kLR});
  out.push_back({kUL, kLR});  // U+259A
  out.push_back({kUL, kUR, kLL});
  out.push_back({kUL, kUR, kLR});
  out.push_back({kUR});
  out.push_back({kUR, kLL});
  out.push_back({kUR, kLL, kLR});  // U+259F
  return out;
}

// As above, entry i belongs to U+1FB70 + i, 40 entries in all.
std::vector<Shapes> legacy_blocks() {
  std::vector<Shapes> out;
  // Strips at the outermost eighths are left out; block_elements() has them as left(1) and
  // right(1), and for the rows below as upper(1) and lower(1).
  for (std::uint8_t n = 1; n <= 6; ++n) out.push_back({vertical(n, n + 1)});    // U+1FB70
  for (std::uint8_t n = 1; n <= 6; ++n) out.push_back({horizontal(n, n + 1)});  // U+1FB76
  out.push_back({left(1), lower(1)});                                           // U+1FB7C
  out.push_back({left(1), upper(1)});
  out.push_back({right(1), upper(1)});
  out.push_back({right(1), lower(1)});
  out.push_back({upper(1), lower(1)});  // U+1FB80
  out.push_back({upper(1), horizontal(2, 3), horizontal(4, 5), lower(1)});
  // 1 and 4 are skipped here and in the next loop, since U+2594, U+2580, U+2595 and U+2590 already
  // cover them.
  for (std::uint8_t n : {2, 3, 5, 6, 7}) out.push_back({upper(n)});  // U+1FB82
  for (std::uint8_t n : {2, 3, 5, 6, 7}) out.push_back({right(n)});  // U+1FB87
  out.push_back({medium(0, 4, 0, 8)});                               // U+1FB8C
  out.push_back({medium(4, 8, 0, 8)});
  out.push_back({medium(0, 8, 0, 4)});
  out.push_back({medium(0, 8, 4, 8)});
  out.push_back({medium(0, 8, 0, 8)});  // U+1FB90
  out.push_back({upper(4), medium(0, 8, 4, 8)});
  out.push_back({medium(0, 8, 0, 4), lower(4)});
  out.push_back({left(4), medium(4, 8, 0, 8)});
  out.push_back({medium(0, 4, 0, 8), right(4)});
  // U+1FB95 and U+1FB96: a checkerboard of quarter-size squares and its inverse.
  out.push_back({full(0, 2, 0, 2), full(0, 2, 4, 6), full(2, 4, 2, 4), full(2, 4, 6, 8),
                 full(4, 6, 0, 2), full(4, 6, 4, 6), full(6, 8, 2, 4), full(6, 8, 6, 8)});
  // Each column of the pattern above moved down by one square, the lowest wrapping to the top, so
  // the two together fill the cell exactly once.
  out.push_back({full(0, 2, 2, 4), full(0, 2, 6, 8), full(2, 4, 0, 2), full(2, 4, 4, 6),
                 full(4, 6, 2, 4), full(4, 6, 6, 8), full(6, 8, 0, 2), full(6, 8, 4, 6)});
  out.push_back({horizontal(2, 4), horizontal(6, 8)});  // U+1FB97
  return out;
}

}  // namespace

// The result is empty for a character outside both ranges.
std::span<const BlockShape> block_shapes(char32_t c) {
  // Built once and never changed, so the spans into them stay valid.
  static const std::vector<Shapes> elements = block_elements();
  static const std::vector<Shapes> legacy = legacy_blocks();
  // U+2584 gives index 4, which is lower(4). at() throws if a table is shorter than its range.
  if (c >= 0x2580 && c <= 0x259F) return elements.at(c - 0x2580);
  // U+1FB82 gives index 18, the first entry of the upper() loop.
  if (c >= 0x1FB70 && c <= 0x1FB97) return legacy.at(c - 0x1FB70);
  return {};
}

}  // namespace gui::custom_glyph
