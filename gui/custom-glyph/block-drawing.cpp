// The drawing of each BlockKey variant.

#include "gui/custom-glyph/block-drawing.h"

#include <array>

#include "gui/custom-glyph/glyph-drawing.h"
#include "gui/custom-glyph/log-targets.h"
#include "gui/custom-glyph/poly-notation.h"
#include "logging/log.h"

namespace gui::custom_glyph {
namespace {

using window::bitmaps::Image;

// What the draw functions share: the target bitmap, its size in pixels as floats, and the settings
// passed on to draw_custom_glyph(). It holds a reference, so the image must outlive it.
struct Painter {
  Image& image;
  float w;
  float h;
  std::int64_t underline;
  bool anti_alias;

  void polys(std::span<const Poly> list, BlendMode mode = BlendMode::SourceOver) const {
    draw_custom_glyph(underline, list, image, anti_alias, mode);
  }
  void poly(std::span<const PathCommand> path, ShadeLevel shade, PaintStyle style,
            BlendMode mode = BlendMode::SourceOver) const {
    // The Poly lives on the stack and is passed as a span of one, which is valid only during the
    // call.
    const Poly one{.path = path, .intensity = shade, .style = style};
    polys(std::span(&one, 1), mode);
  }
  void fill(std::span<const PathCommand> path, BlendMode mode = BlendMode::SourceOver) const {
    poly(path, ShadeLevel::Full, PaintStyle::Fill, mode);
  }
};

// Shape coordinates are eighths of the cell. In a 10x20 cell e is 1.25 and f is 2.5, so a
// LowerBlock of 3 covers y from (8 - 3) * 2.5 = 12.5 down to 20.
void draw_blocks(const Painter& p, std::span<const BlockShape> shapes) {
  const float e = p.w / 8, f = p.h / 8, half_w = p.w / 2, half_h = p.h / 2;
  for (const BlockShape& s : shapes) {
    // Takes both x edges first and then both y edges, the order of fill_rect_with_alpha().
    const auto full = [&](float left, float right, float top, float bottom) {
      fill_rect_with_alpha(p.image, ShadeLevel::Full, left, right, top, bottom);
    };
    switch (s.kind) {
      case BlockShape::Kind::Custom:
        // The one kind with a shade of its own: a and b are the x edges, c and d the y edges. The
        // other kinds are drawn at full shade.
        fill_rect_with_alpha(p.image, s.shade, s.a * e, s.b * e, s.c * f, s.d * f);
        break;
      case BlockShape::Kind::UpperBlock:
        full(0, p.w, 0, s.a * f);
        break;
      case BlockShape::Kind::LowerBlock:
        // Lower and right blocks are measured from the far edge, hence 8 - a.
        full(0, p.w, (8 - s.a) * f, p.h);
        break;
      case BlockShape::Kind::LeftBlock:
        full(0, s.a * e, 0, p.h);
        break;
      case BlockShape::Kind::RightBlock:
        full((8 - s.a) * e, p.w, 0, p.h);
        break;
      case BlockShape::Kind::VerticalBlock:
        full(s.a * e, s.b * e, 0, p.h);
        break;
      case BlockShape::Kind::HorizontalBlock:
        full(0, p.w, s.a * f, s.b * f);
        break;
      case BlockShape::Kind::QuadrantUL:
        full(0, half_w, 0, half_h);
        break;
      case BlockShape::Kind::QuadrantUR:
        full(half_w, p.w, 0, half_h);
        break;
      case BlockShape::Kind::QuadrantLL:
        full(0, half_w, half_h, p.h);
        break;
      case BlockShape::Kind::QuadrantLR:
        full(half_w, p.w, half_h, p.h);
        break;
    }
  }
}

// Each side bit fills the triangle between that edge of the cell and its centre; all four together
// cover the cell.
void draw_triangles(const Painter& p, std::uint8_t sides, ShadeLevel shade) {
  static const std::array<std::span<const PathCommand>, 4> kTriangle = {
      static_path("M 1/2,1/2 L 0,0 L 1,0 Z"), static_path("M 1/2,1/2 L 0,1 L 1,1 Z"),
      static_path("M 1/2,1/2 L 0,0 L 0,1 Z"), static_path("M 1/2,1/2 L 1,0 L 1,1 Z")};
  // Parallel to kTriangle: entry i is the bit that selects triangle i, so both must keep the same
  // order. kSeam and kSeamSides are paired in the same way.
  static constexpr std::array<std::uint8_t, 4> kTriangleSide = {triangle::kUpper, triangle::kLower,
                                                                triangle::kLeft, triangle::kRight};
  // Where two filled triangles meet, anti-aliasing leaves a faint seam; a
  // line over it closes it.
  static const std::array<std::span<const PathCommand>, 4> kSeam = {
      static_path("M 1/2,1/2 L 0,0"), static_path("M 1/2,1/2 L 1,0"),
      static_path("M 1/2,1/2 L 0,1"), static_path("M 1/2,1/2 L 1,1")};
  static constexpr std::array<std::uint8_t, 4> kSeamSides = {
      triangle::kUpper | triangle::kLeft, triangle::kUpper | triangle::kRight,
      triangle::kLower | triangle::kLeft, triangle::kLower | triangle::kRight};
  // All fills come before the seams, since a seam must lie over both of its triangles.
  for (std::size_t i = 0; i < 4; ++i) {
    if (sides & kTriangleSide[i]) p.poly(kTriangle[i], shade, PaintStyle::Fill);
  }
  const PaintStyle seam_style =
      shade == ShadeLevel::Full ? PaintStyle::Outline : PaintStyle::OutlineAlpha;
  for (std::size_t i = 0; i < 4; ++i) {
    // Both sides must be present, so the whole mask is compared. Upper with left draws the line to
    // the top left corner; upper with lower share no edge and get no seam.
    if ((sides & kSeamSides[i]) == kSeamSides[i]) p.poly(kSeam[i], shade, seam_style);
  }
}

// Each corner bit draws a line between the midpoints of the two edges that meet at that corner, so
// all four bits give a diamond.
void draw_diagonals(const Painter& p, std::uint8_t corners) {
  static const std::array<std::span<const PathCommand>, 4> kPaths = {
      static_path("M 1/2,0 L 0,1/2"), static_path("M 1/2,0 L 1,1/2"),
      static_path("M 1/2,1 L 0,1/2"), static_path("M 1/2,1 L 1,1/2")};
  static constexpr std::array<std::uint8_t, 4> kCorners = {
      diagonal::kUpperLeft, diagonal::kUpperRight, diagonal::kLowerLeft, diagonal::kLowerRight};
  for (std::size_t i = 0; i < 4; ++i) {
    if (corners & kCorners[i]) p.poly(kPaths[i], ShadeLevel::Full, PaintStyle::Outline);
  }
}

// Bit n fills column n mod 2, row n div 2 of a 2-column grid.
void draw_mosaic(const Painter& p, std::uint8_t bits, int rows) {
  const float cw = p.w / 2, rh = p.h / static_cast<float>(rows);
  // Only the lowest 2 * rows bits count: six for sextants, eight for octants. Bit 5, for example,
  // is column 1, row 2.
  for (int n = 0; n < 2 * rows; ++n) {
    if (!(bits & (1u << n))) continue;
    // n / 2 must stay an integer division; the cast comes after it. Neighbouring cells compute
    // their common edge from the same product, so they meet without a gap.
    const float column = static_cast<float>(n % 2), row = static_cast<float>(n / 2);
    fill_rect_with_alpha(p.image, ShadeLevel::Full, column * cw, (column + 1) * cw, row * rh,
                         (row + 1) * rh);
  }
}

void draw_braille(const Painter& p, std::uint8_t bits) {
  // Bits 0 to 2 are the left column from the top, 3 to 5 the right one,
  // 6 and 7 the bottom row.
  static constexpr std::array<std::pair<int, int>, 8> kDot = {
      {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {0, 3}, {1, 3}}};
  // A dot is a quarter of the cell's width on both axes, whatever the height.
  const float side = p.w / 4;
  for (std::size_t n = 0; n < 8; ++n) {
    if (!(bits & (1u << n))) continue;
    const auto [column, row] = kDot[n];
    // Centres the dot in its half-width column and quarter-height row. In an 8x16 cell the side is
    // 2, and bit 4 (column 1, row 1) starts at x = 4 + 1 = 5 and y = 4 + 2 - 1 = 5.
    fill_square(p.image, static_cast<float>(column) * p.w / 2 + p.w / 8,
                static_cast<float>(row) * p.h / 4 + p.h / 8 - p.w / 8, side);
  }
}

// The left and right frames are open towards the middle and run to the cell's edge, so that
// neighbouring cells join into one bar.
void draw_progress(const Painter& p, std::uint8_t segments) {
  struct Piece {
    std::uint8_t segment;
    std::span<const PathCommand> frame;
    std::span<const PathCommand> fill;
  };
  static const std::array<Piece, 3> kPieces = {{
      {progress::kLeft, static_path("M 1,1/6 L 1/6,1/6 L 1/6,5/6 L 1,5/6"),
       static_path("M 1,1/6+6u L 1/6+6u,1/6+6u L 1/6+6u,5/6-6u L 1,5/6-6u Z")},
      {progress::kRight, static_path("M 0,1/6 L 5/6,1/6 L 5/6,5/6 L 0,5/6"),
       static_path("M 0,1/6+6u L 5/6-6u,1/6+6u L 5/6-6u,5/6-6u L 0,5/6-6u Z")},
      {progress::kMiddle, static_path("M 0,1/6 L 1,1/6 M 0,5/6 L 1,5/6"),
       static_path("M 0,1/6+6u L 1,1/6+6u L 1,5/6-6u L 0,5/6-6u Z")},
  }};
  for (const Piece& piece : kPieces) {
    if (!(segments & piece.segment)) continue;
    p.poly(piece.frame, ShadeLevel::Full, PaintStyle::OutlineHeavy);
    // kFull is no piece of its own: it adds the inner fill to whichever pieces are drawn, inset
    // from the frame by 6u.
    if (segments & progress::kFull) p.fill(piece.fill);
  }
}

// The parts are independent bits, and any combination is drawn into the same cell. The curved arms
// leave the edge straight for an eighth of the cell and then bend with the centre as control
// point.
void draw_branches(const Painter& p, std::uint16_t parts) {
  static const std::array<std::pair<std::uint16_t, std::span<const PathCommand>>, 10> kArms = {{
      {branch::kVertical, static_path("M 1/2,0 L 1/2,1")},
      {branch::kHorizontal, static_path("M 0,1/2 L 1,1/2")},
      {branch::kRightToDown, static_path("M 1/2,1 L 1/2,7/8 Q 1/2,1/2 7/8,1/2 L 1,1/2")},
      {branch::kLeftToDown, static_path("M 1/2,1 L 1/2,7/8 Q 1/2,1/2 1/8,1/2 L 0,1/2")},
      {branch::kRightToUp, static_path("M 1/2,0 L 1/2,1/8 Q 1/2,1/2 7/8,1/2 L 1,1/2")},
      {branch::kLeftToUp, static_path("M 1/2,0 L 1/2,1/8 Q 1/2,1/2 1/8,1/2 L 0,1/2")},
      {branch::kLeft, static_path("M 0,1/2 L 1/2,1/2")},
      {branch::kRight, static_path("M 1,1/2 L 1/2,1/2")},
      {branch::kUp, static_path("M 1/2,0 L 1/2,1/2")},
      {branch::kDown, static_path("M 1/2,1 L 1/2,1/2")},
  }};
  constexpr auto half = CellCoord::frac(1, 2);
  static const auto kOuter =
      static_path(std::array{PathCommand::circle(half, half, CellCoord::frac(2, 5))});
  static const auto kInner =
      static_path(std::array{PathCommand::circle(half, half, CellCoord::frac(3, 10))});
  // The arms go first, because the circles have to cover them.
  for (const auto& [part, path] : kArms) {
    if (parts & part) p.poly(path, ShadeLevel::Full, PaintStyle::Outline);
  }
  if (parts & branch::kCircleFilled) p.fill(kOuter);
  if (parts & branch::kCircleOutline) {
    p.fill(kOuter);
    // Clearing the inner disc leaves a ring and also removes the arms inside it. If both circle
    // bits are set, the outline wins for the same reason.
    p.fill(kInner, BlendMode::Clear);
  }
}

void draw_spinner(const Painter& p, std::uint8_t frame) {
  // Leaves the bitmap transparent for an unknown frame and keeps the index into kCutOut below in
  // range.
  if (frame > 5) return;
  constexpr auto half = CellCoord::frac(1, 2);
  static const auto kDisc = static_path(std::array{PathCommand::circle(half, half, half)});
  static const auto kHole = static_path(std::array{
      PathCommand::circle(half, half, CellCoord::frac_offset(1, 2, {WidthAdjust::Kind::Mul, -3}))});
  // What each frame cuts out of the ring.
  static const std::array<std::span<const PathCommand>, 6> kCutOut = {
      static_path("M 1/2,1/2 L S1,S0 L 1,1 L 0,1 L S0,S0 Z"),
      static_path("M S1/2,S1/2 L S1/2,0 L 0,0 L 0,1 L S1,1 L S1,S1 Z"),
      static_path("M S1/2,S1/2 L S1,S0 L 1,0 L 0,0 L 0,1 L S1/3,S1"),
      static_path("M 0,S1/2 L 0,0 L 1,0 L 1,S1/2"),
      static_path("M S1/2,S1/2 L S0,S0 L 0,0 L 1,0 L 1,1 L S2/3,S1"),
      static_path("M S1/2,S1/2 L S1/2,0 L 1,0 L 1,1 L 0,1 L S0,S1 Z"),
  };
  // The order matters: the disc, then the hole that turns it into a ring, then the frame's cut.
  // Clear removes only what has already been drawn.
  p.fill(kDisc);
  p.fill(kHole, BlendMode::Clear);
  p.fill(kCutOut[frame], BlendMode::Clear);
}

}  // namespace

DrawingSize drawing_size(const BlockKey& key, const render::RenderMetrics& metrics) {
  if (const auto* custom = std::get_if<BlockKey::PolyWithCustomMetrics>(&key.value)) {
    return {custom->width, custom->height, custom->underline_height};
  }
  return {metrics.cell_size.width, metrics.cell_size.height, metrics.underline_height};
}

Image draw_block(const BlockKey& key, DrawingSize size, bool anti_alias) {
  // Must come before the casts to size_t, where a negative size would turn into a huge one. This
  // case is not logged.
  if (size.width <= 0 || size.height <= 0) return Image(1, 1);
  if (!drawable_size(size.width, size.height)) {
    logging::error(kCustomGlyphTarget, "{} is too large to draw at {}x{}", key.to_text(),
                   size.width, size.height);
    return Image(1, 1);
  }
  Image image(static_cast<std::size_t>(size.width), static_cast<std::size_t>(size.height));
  // The members are given in declaration order. The visit below draws through this reference into
  // `image`, which is then returned.
  const Painter p{image, static_cast<float>(size.width), static_cast<float>(size.height),
                  size.underline_height, anti_alias};
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, BlockKey::Blocks>) {
          draw_blocks(p, v.shapes);
        } else if constexpr (std::is_same_v<T, BlockKey::Triangles>) {
          draw_triangles(p, v.sides, v.shade);
        } else if constexpr (std::is_same_v<T, BlockKey::CellDiagonals>) {
          draw_diagonals(p, v.corners);
        } else if constexpr (std::is_same_v<T, BlockKey::Sextant>) {
          draw_mosaic(p, v.bits, 3);
        } else if constexpr (std::is_same_v<T, BlockKey::Octant>) {
          draw_mosaic(p, v.bits, 4);
        } else if constexpr (std::is_same_v<T, BlockKey::Braille>) {
          draw_braille(p, v.bits);
        } else if constexpr (std::is_same_v<T, BlockKey::Progress>) {
          draw_progress(p, v.segments);
        } else if constexpr (std::is_same_v<T, BlockKey::Branches>) {
          draw_branches(p, v.parts);
        } else if constexpr (std::is_same_v<T, BlockKey::Spinner>) {
          draw_spinner(p, v.frame);
        } else {
          // Takes every remaining alternative, so a new BlockKey variant without a `polys` member
          // fails to compile until it gets a branch above.
          p.polys(v.polys);
        }
      },
      key.value);
  return image;
}

}  // namespace gui::custom_glyph
