#pragma once

// The polygon painter of the built-in glyphs: resolves cell coordinates
// against a bitmap's size and paints paths and rectangles white, at an
// opacity, into a transparent premultiplied RGBA bitmap (all four channels
// of a pixel carry the same value). Cairo rasterizes.
//
//   window::bitmaps::Image image(10, 20);
//   draw_custom_glyph(1, polys, image, true, BlendMode::SourceOver);
//
// A coordinate that lands on a whole pixel boundary is moved half a pixel up
// or left, so that a one-pixel line covers exactly one row or column instead
// of half of two.

#include <cstdint>
#include <span>

#include "gui/custom-glyph/block-key.h"
#include "window/bitmaps/image.h"

namespace gui::custom_glyph {

// The largest side Cairo draws into, and the most pixels of one sprite
// (64 MiB, a cell of 4096x4096): an absurd font size or line height must
// not cost gigabytes for one glyph. Larger bitmaps are not drawn.
inline constexpr std::int64_t kMaxDrawingSide = 32767;
inline constexpr std::int64_t kMaxDrawingPixels = std::int64_t{1} << 24;
constexpr bool drawable_size(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxDrawingSide && height <= kMaxDrawingSide &&
         width * height <= kMaxDrawingPixels;
}

enum class BlendMode : std::uint8_t {
  SourceOver,
  Clear,  // the painted coverage is erased to transparent
};

// The pixel position of a coordinate along an axis of `length` pixels, where
// the other axis has `other` pixels (the centred square's side is the smaller
// of the two) and lines are `underline` pixels thick.
float resolve_coord(const CellCoord& coord, float length, float other, float underline);

// The stroke width of an outline style for lines `underline` pixels thick;
// 0 for Fill.
float stroke_width(PaintStyle style, float underline);

// Paints each record in order.
void draw_custom_glyph(std::int64_t underline_height, std::span<const Poly> polys,
                       window::bitmaps::Image& target, bool anti_alias, BlendMode mode);

// Fills the rectangle from (left, top) to (right, bottom) at the shade's
// opacity, without anti-aliasing.
void fill_rect_with_alpha(window::bitmaps::Image& target, ShadeLevel shade, float left, float right,
                          float top, float bottom);

// Fills an axis-aligned square, anti-aliased, at full opacity (braille dots).
void fill_square(window::bitmaps::Image& target, float left, float top, float side);

}  // namespace gui::custom_glyph
