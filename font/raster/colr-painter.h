#pragma once

// COLR version 1 colour glyphs painted through FreeType's paint graph: the
// graph is walked into a flat list of paint operations, replayed with cairo
// into a recording, and read back at its exact ink size as RGBA.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <cairo.h>

#include "errors/error.h"
#include "font/raster/draw-op.h"
#include "font/raster/face.h"
#include "font/raster/font-rasterizer.h"

namespace font::raster {

struct Rgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

struct ColorStop {
  double offset = 0;
  Rgba8 color;
};

struct ColorLine {
  std::vector<ColorStop> color_stops;
  cairo_extend_t extend = CAIRO_EXTEND_PAD;
};

namespace paint {
struct PushTransform {
  cairo_matrix_t matrix;  // xx, yx, xy, yy, x0, y0
};
struct PopTransform {};
struct PushClip {
  std::vector<DrawOp> path;
};
struct PopClip {};
struct PaintSolid {
  Rgba8 color;
};
struct PaintLinearGradient {
  float x0, y0, x1, y1, x2, y2;
  ColorLine color_line;
};
struct PaintRadialGradient {
  float x0, y0, r0, x1, y1, r1;
  ColorLine color_line;
};
struct PaintSweepGradient {
  float x0, y0, start_angle, end_angle;
  ColorLine color_line;
};
struct PushGroup {};
struct PopGroup {
  cairo_operator_t op;
};
}  // namespace paint

using PaintOp =
    std::variant<paint::PushTransform, paint::PopTransform, paint::PushClip, paint::PopClip,
                 paint::PaintSolid, paint::PaintLinearGradient, paint::PaintRadialGradient,
                 paint::PaintSweepGradient, paint::PushGroup, paint::PopGroup>;

// The glyph's paint graph on the face (already sized) as a bitmap. Outlines
// of the graph are loaded with `outline_load_flags`.
errors::Result<RasterizedGlyph> rasterize_colr_glyph(Face& face, std::uint32_t glyph,
                                                     FT_Int32 outline_load_flags);

// Replays paint operations in font units, scaled by (xs, -ys) pixels a unit,
// and reads the ink back at its exact size.
errors::Result<RasterizedGlyph> render_paint_ops(const std::vector<PaintOp>& ops, double xs,
                                                 double ys);

// Deeper paint graphs are malformed (cycles, or built to exhaust the stack).
inline constexpr int kMaxPaintDepth = 64;
// An error once a walk is deeper than kMaxPaintDepth.
errors::Result<void> check_paint_depth(int depth);

// Gradient painters: fill the context's current clip. A sweep repeats or
// mirrors its stops around the circle when its colour line says so.
errors::Result<void> paint_linear_gradient(cairo_t* cr, const paint::PaintLinearGradient& g);
errors::Result<void> paint_radial_gradient(cairo_t* cr, const paint::PaintRadialGradient& g);
errors::Result<void> paint_sweep_gradient(cairo_t* cr, const paint::PaintSweepGradient& g);
// Replaces the context's path with `ops`. Error: a QuadTo without a current point.
errors::Result<void> append_draw_ops(cairo_t* cr, const std::vector<DrawOp>& ops);

}  // namespace font::raster
