// Equality, hashing and the text form of BlockKey, and the dispatch of
// BlockKey::from_char over the blocks of code points.

#include "gui/custom-glyph/block-key.h"

#include <algorithm>
#include <cstdint>

#include <fmt/format.h>

#include "gui/custom-glyph/glyph-tables.h"

namespace gui::custom_glyph {
namespace {

// Turns a code point into a BlockKey and gives keys the equality, hash and text form that a lookup
// by drawing needs. from_char picks the alternative by range; hash folds the alternative's index
// and payload into one seed through mix, with mix_polys and mix_coord handling path lists. Each
// mix depends on the seed so far, so the order of the calls counts. A field that is hashed must
// also be compared by operator==, or equal keys could hash differently.
void mix(std::size_t& seed, std::size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// Packs the five fields into separate bytes: kind at bit 0, num at 8, den at 16, adjust.kind at
// 24, adjust.k at 32. The signed ones pass through uint8_t first, so that -1 becomes 0xFF;
// sign-extended, it would overwrite the fields above it.
void mix_coord(std::size_t& seed, const CellCoord& c) {
  mix(seed, static_cast<std::size_t>(c.kind) | (static_cast<std::uint8_t>(c.num) << 8) |
                (static_cast<std::uint8_t>(c.den) << 16) |
                (static_cast<std::size_t>(c.adjust.kind) << 24) |
                (static_cast<std::size_t>(static_cast<std::uint8_t>(c.adjust.k)) << 32));
}

// Hashes enough of a list to tell the table's drawings apart: its shape
// and the first and last points of every path. Equal lists hash equally, and a sprite
// lookup for every built-in cell of a frame stays cheap.
void mix_polys(std::size_t& seed, std::span<const Poly> polys) {
  mix(seed, polys.size());
  for (const Poly& poly : polys) {
    mix(seed, static_cast<std::size_t>(poly.intensity) << 8 | static_cast<std::size_t>(poly.style) |
                  poly.path.size() << 16);
    // front() and back() are undefined on an empty span. The path's size of 0 is already in the
    // seed by now.
    if (poly.path.empty()) continue;
    const PathCommand& first = poly.path.front();
    mix(seed, static_cast<std::size_t>(first.kind));
    mix_coord(seed, first.coords[0]);
    mix_coord(seed, first.coords[1]);
    // Only the first two coordinates of the end commands count; for a final QuadTo these are its
    // control point. Paths of equal length that differ just in between hash alike, and operator==
    // tells them apart.
    const PathCommand& last = poly.path.back();
    mix(seed, static_cast<std::size_t>(last.kind));
    mix_coord(seed, last.coords[0]);
    mix_coord(seed, last.coords[1]);
  }
}

}  // namespace

float opacity(ShadeLevel shade) {
  switch (shade) {
    case ShadeLevel::Full:
      return 1.0f;
    case ShadeLevel::Dark:
      return 0.75f;
    case ShadeLevel::Medium:
      return 0.5f;
    case ShadeLevel::Light:
      return 0.25f;
  }
  // Reached only by a value outside the enumerators, which counts as opaque.
  return 1.0f;
}

bool operator==(const Poly& a, const Poly& b) {
  return a.intensity == b.intensity && a.style == b.style && std::ranges::equal(a.path, b.path);
}

bool same_polys(std::span<const Poly> a, std::span<const Poly> b) {
  // Two keys that view the same static list are settled by pointer and size, without walking the
  // records.
  return (a.data() == b.data() && a.size() == b.size()) || std::ranges::equal(a, b);
}

bool operator==(const BlockKey::Blocks& a, const BlockKey::Blocks& b) {
  return std::ranges::equal(a.shapes, b.shapes);
}
bool operator==(const BlockKey::Poly& a, const BlockKey::Poly& b) {
  return same_polys(a.polys, b.polys);
}
bool operator==(const BlockKey::PolyWithCustomMetrics& a,
                const BlockKey::PolyWithCustomMetrics& b) {
  return a.underline_height == b.underline_height && a.width == b.width && a.height == b.height &&
         same_polys(a.polys, b.polys);
}

std::size_t BlockKey::hash() const {
  // Starting from the index separates alternatives with equal payloads: Sextant, Octant and
  // Braille holding 5 start from 3, 4 and 5.
  std::size_t seed = value.index();
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Blocks>) {
          for (const BlockShape& s : v.shapes) {
            // One byte per field, so custom(0, 4, 0, 8, Full) packs to 0x800040000. d and shade
            // are widened before the shift because shifting a 32-bit int by 32 or more is
            // undefined.
            mix(seed, static_cast<std::size_t>(s.kind) | s.a << 8 | s.b << 16 | s.c << 24 |
                          static_cast<std::size_t>(s.d) << 32 |
                          static_cast<std::size_t>(s.shade) << 40);
          }
        } else if constexpr (std::is_same_v<T, Triangles>) {
          mix(seed, v.sides | static_cast<std::size_t>(v.shade) << 8);
        } else if constexpr (std::is_same_v<T, CellDiagonals>) {
          mix(seed, v.corners);
        } else if constexpr (std::is_same_v<T, Sextant> || std::is_same_v<T, Octant> ||
                             std::is_same_v<T, Braille>) {
          mix(seed, v.bits);
        } else if constexpr (std::is_same_v<T, Progress>) {
          mix(seed, v.segments);
        } else if constexpr (std::is_same_v<T, Branches>) {
          mix(seed, v.parts);
        } else if constexpr (std::is_same_v<T, Spinner>) {
          mix(seed, v.frame);
        } else if constexpr (std::is_same_v<T, Poly>) {
          // Inside BlockKey, Poly names the variant's alternative, which views a list of the
          // namespace's Poly records.
          mix_polys(seed, v.polys);
        } else {
          mix_polys(seed, v.polys);
          // The same list at another size is another key, as in operator==.
          mix(seed, static_cast<std::size_t>(v.underline_height));
          mix(seed, static_cast<std::size_t>(v.width));
          mix(seed, static_cast<std::size_t>(v.height));
        }
      },
      value);
  return seed;
}

std::string BlockKey::to_text() const {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Blocks>) {
          return fmt::format("Blocks({} shapes)", v.shapes.size());
        } else if constexpr (std::is_same_v<T, Triangles>) {
          // Bit sets print in hex: upper and right at Medium give "Triangles(0x6, 0.5)".
          return fmt::format("Triangles({:#x}, {})", v.sides, opacity(v.shade));
        } else if constexpr (std::is_same_v<T, CellDiagonals>) {
          return fmt::format("CellDiagonals({:#x})", v.corners);
        } else if constexpr (std::is_same_v<T, Sextant>) {
          return fmt::format("Sextant({})", v.bits);
        } else if constexpr (std::is_same_v<T, Octant>) {
          return fmt::format("Octant({})", v.bits);
        } else if constexpr (std::is_same_v<T, Braille>) {
          return fmt::format("Braille({})", v.bits);
        } else if constexpr (std::is_same_v<T, Progress>) {
          return fmt::format("Progress({:#x})", v.segments);
        } else if constexpr (std::is_same_v<T, Branches>) {
          return fmt::format("Branches({:#x})", v.parts);
        } else if constexpr (std::is_same_v<T, Spinner>) {
          return fmt::format("Spinner({})", v.frame);
        } else if constexpr (std::is_same_v<T, Poly>) {
          return fmt::format("Poly({} records)", v.polys.size());
        } else {
          return fmt::format("PolyWithCustomMetrics({} records, {}x{}, underline {})",
                             v.polys.size(), v.width, v.height, v.underline_height);
        }
      },
      value);
}

std::optional<BlockKey> BlockKey::from_char(char32_t c) {
  if (c >= 0x2500 && c <= 0x257F) return BlockKey{Poly{box_drawing_polys(c)}};
  // Must be tested before the U+1CD00 to U+1FBE7 range below, which contains U+1FB70 to U+1FB97
  // and would otherwise send them to legacy_computing_key.
  if ((c >= 0x2580 && c <= 0x259F) || (c >= 0x1FB70 && c <= 0x1FB97)) {
    return BlockKey{Blocks{block_shapes(c)}};
  }
  // The offset into the block is the dot pattern and fits a byte exactly, 0 to 255: U+2847 gives
  // Braille(71).
  if (c >= 0x2800 && c <= 0x28FF) return BlockKey{Braille{static_cast<std::uint8_t>(c - 0x2800)}};
  if (c >= 0xE0B0 && c <= 0xF60D) return private_use_key(c);
  if (c >= 0x1CD00 && c <= 0x1FBE7) return legacy_computing_key(c);
  return std::nullopt;
}

}  // namespace gui::custom_glyph
