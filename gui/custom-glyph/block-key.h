#pragma once

// What the terminal draws itself instead of taking it from a font: box
// drawing, block elements, braille, separators, progress and spinner glyphs,
// branch symbols and the legacy computing mosaics. A BlockKey describes one
// such drawing independently of the cell size; block-drawing.h draws it at a
// size. BlockKey::from_char maps a code point to its drawing, or none.
//
//   if (auto key = BlockKey::from_char(U'┼')) draw_block(*key, size, ...);
//
// Path lists are static (built once on first use), so keys are cheap to copy;
// keys compare and hash by what they draw, not by where the lists live.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

namespace gui::custom_glyph {

enum class ShadeLevel : std::uint8_t { Full, Dark, Medium, Light };
// 1.0, 0.75, 0.5, 0.25.
float opacity(ShadeLevel shade);

enum class PaintStyle : std::uint8_t { Fill, OutlineAlpha, OutlineThin, Outline, OutlineHeavy };

// An offset of k underline heights (Mul) or of one k-th of it (Div).
struct WidthAdjust {
  enum class Kind : std::uint8_t { Mul, Div };
  Kind kind = Kind::Mul;
  std::int8_t k = 0;
  friend bool operator==(const WidthAdjust&, const WidthAdjust&) = default;
};

// One coordinate within the cell; x against the width, y against the height.
// The Square forms measure within the largest square centred in the cell.
struct CellCoord {
  enum class Kind : std::uint8_t {
    Zero,
    One,
    Frac,
    FracWithOffset,
    SquareZero,
    SquareOne,
    SquareFrac
  };
  Kind kind = Kind::Zero;
  std::int8_t num = 0;
  std::int8_t den = 1;
  WidthAdjust adjust;

  static constexpr CellCoord zero() { return {Kind::Zero, 0, 1, {}}; }
  static constexpr CellCoord one() { return {Kind::One, 0, 1, {}}; }
  static constexpr CellCoord frac(std::int8_t n, std::int8_t d) { return {Kind::Frac, n, d, {}}; }
  static constexpr CellCoord frac_offset(std::int8_t n, std::int8_t d, WidthAdjust a) {
    return {Kind::FracWithOffset, n, d, a};
  }
  static constexpr CellCoord square_zero() { return {Kind::SquareZero, 0, 1, {}}; }
  static constexpr CellCoord square_one() { return {Kind::SquareOne, 0, 1, {}}; }
  static constexpr CellCoord square_frac(std::int8_t n, std::int8_t d) {
    return {Kind::SquareFrac, n, d, {}};
  }
  friend bool operator==(const CellCoord&, const CellCoord&) = default;
};

struct PathCommand {
  enum class Kind : std::uint8_t { MoveTo, LineTo, QuadTo, Oval, Circle, Close };
  Kind kind = Kind::Close;
  // MoveTo, LineTo: x, y. QuadTo: control x, y, then x, y. Oval: centre x,
  // y, then radii x, y. Circle: centre x, y, then the radius (as an x).
  std::array<CellCoord, 4> coords{};

  static constexpr PathCommand move_to(CellCoord x, CellCoord y) { return {Kind::MoveTo, {x, y}}; }
  static constexpr PathCommand line_to(CellCoord x, CellCoord y) { return {Kind::LineTo, {x, y}}; }
  static constexpr PathCommand quad_to(CellCoord cx, CellCoord cy, CellCoord x, CellCoord y) {
    return {Kind::QuadTo, {cx, cy, x, y}};
  }
  static constexpr PathCommand oval(CellCoord cx, CellCoord cy, CellCoord rx, CellCoord ry) {
    return {Kind::Oval, {cx, cy, rx, ry}};
  }
  static constexpr PathCommand circle(CellCoord cx, CellCoord cy, CellCoord radius) {
    return {Kind::Circle, {cx, cy, radius}};
  }
  static constexpr PathCommand close() { return {Kind::Close, {}}; }
  friend bool operator==(const PathCommand&, const PathCommand&) = default;
};

// One path drawn one way.
struct Poly {
  std::span<const PathCommand> path;
  ShadeLevel intensity = ShadeLevel::Full;
  PaintStyle style = PaintStyle::Fill;
  friend bool operator==(const Poly& a, const Poly& b);
};

bool same_polys(std::span<const Poly> a, std::span<const Poly> b);

// One axis-aligned rectangle, in eighths of the cell.
struct BlockShape {
  enum class Kind : std::uint8_t {
    Custom,
    UpperBlock,
    LowerBlock,
    LeftBlock,
    RightBlock,
    VerticalBlock,
    HorizontalBlock,
    QuadrantUL,
    QuadrantUR,
    QuadrantLL,
    QuadrantLR
  };
  Kind kind = Kind::Custom;
  // Custom: x0, x1, y0, y1. The n-eighths blocks: a. The bands: a to b.
  std::uint8_t a = 0, b = 0, c = 0, d = 0;
  ShadeLevel shade = ShadeLevel::Full;

  static constexpr BlockShape custom(std::uint8_t x0, std::uint8_t x1, std::uint8_t y0,
                                     std::uint8_t y1, ShadeLevel shade) {
    return {Kind::Custom, x0, x1, y0, y1, shade};
  }
  static constexpr BlockShape of(Kind kind, std::uint8_t a = 0, std::uint8_t b = 0) {
    return {kind, a, b, 0, 0, ShadeLevel::Full};
  }
  friend bool operator==(const BlockShape&, const BlockShape&) = default;
};

// Bit sets; no member uses bit 0.
namespace triangle {
inline constexpr std::uint8_t kUpper = 0x02, kRight = 0x04, kLower = 0x08, kLeft = 0x10;
}
namespace diagonal {
inline constexpr std::uint8_t kUpperLeft = 0x02, kUpperRight = 0x04, kLowerLeft = 0x08,
                              kLowerRight = 0x10;
}
namespace progress {
inline constexpr std::uint8_t kLeft = 0x02, kRight = 0x04, kMiddle = 0x08, kFull = 0x10;
}
namespace branch {
inline constexpr std::uint16_t kVertical = 0x0002, kHorizontal = 0x0004, kRightToDown = 0x0008,
                               kRightToUp = 0x0010, kLeftToDown = 0x0020, kLeftToUp = 0x0040,
                               kCircleFilled = 0x0080, kCircleOutline = 0x0100, kLeft = 0x0200,
                               kRight = 0x0400, kUp = 0x0800, kDown = 0x1000;
}

struct BlockKey {
  struct Blocks {
    std::span<const BlockShape> shapes;
    friend bool operator==(const Blocks& a, const Blocks& b);
  };
  struct Triangles {
    std::uint8_t sides = 0;
    ShadeLevel shade = ShadeLevel::Full;
    friend bool operator==(const Triangles&, const Triangles&) = default;
  };
  struct CellDiagonals {
    std::uint8_t corners = 0;
    friend bool operator==(const CellDiagonals&, const CellDiagonals&) = default;
  };
  struct Sextant {
    std::uint8_t bits = 0;
    friend bool operator==(const Sextant&, const Sextant&) = default;
  };
  struct Octant {
    std::uint8_t bits = 0;
    friend bool operator==(const Octant&, const Octant&) = default;
  };
  struct Braille {
    std::uint8_t bits = 0;
    friend bool operator==(const Braille&, const Braille&) = default;
  };
  struct Progress {
    std::uint8_t segments = 0;
    friend bool operator==(const Progress&, const Progress&) = default;
  };
  struct Branches {
    std::uint16_t parts = 0;
    friend bool operator==(const Branches&, const Branches&) = default;
  };
  struct Spinner {
    std::uint8_t frame = 0;
    friend bool operator==(const Spinner&, const Spinner&) = default;
  };
  struct Poly {
    std::span<const custom_glyph::Poly> polys;
    friend bool operator==(const Poly& a, const Poly& b);
  };
  // Drawn at its own size rather than the window's cell.
  struct PolyWithCustomMetrics {
    std::span<const custom_glyph::Poly> polys;
    std::int64_t underline_height = 1;
    std::int64_t width = 0;
    std::int64_t height = 0;
    friend bool operator==(const PolyWithCustomMetrics& a, const PolyWithCustomMetrics& b);
  };

  using Value = std::variant<Blocks, Triangles, CellDiagonals, Sextant, Octant, Braille, Progress,
                             Branches, Spinner, Poly, PolyWithCustomMetrics>;
  Value value;

  // The built-in drawing of a code point; none for every code point that
  // has none. Does not read the configuration.
  static std::optional<BlockKey> from_char(char32_t c);

  // The variant name and its payload: "Sextant(5)", "Poly(2 records)".
  std::string to_text() const;
  std::size_t hash() const;
  friend bool operator==(const BlockKey&, const BlockKey&) = default;
};

}  // namespace gui::custom_glyph

template <>
struct std::hash<gui::custom_glyph::BlockKey> {
  std::size_t operator()(const gui::custom_glyph::BlockKey& key) const { return key.hash(); }
};
