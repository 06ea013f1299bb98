#pragma once

// One element of a glyph outline, as FreeType decomposes it and as the colour
// glyph renderers replay it.

#include <string>
#include <variant>
#include <vector>

namespace font::raster {

struct MoveTo {
  float x;
  float y;
};
struct LineTo {
  float x;
  float y;
};
struct QuadTo {
  float control_x;
  float control_y;
  float x;
  float y;
};
struct CubicTo {
  float control1_x;
  float control1_y;
  float control2_x;
  float control2_y;
  float x;
  float y;
};
struct ClosePath {};

using DrawOp = std::variant<MoveTo, LineTo, QuadTo, CubicTo, ClosePath>;

// "MoveTo { x: 1, y: 2 }"; a list as "[MoveTo { ... }, ClosePath]".
std::string to_string(const DrawOp& op);
std::string to_string(const std::vector<DrawOp>& ops);

}  // namespace font::raster
