// The debug text of outline elements.

#include "font/raster/draw-op.h"

#include <fmt/format.h>

#include "variant-support/overloaded.h"

namespace font::raster {

// Builds text for one outline element, or for a list by calling the single form on each item and
// joining the results.
std::string to_string(const DrawOp& op) {
  // No lambda takes every type, so adding an alternative to DrawOp stops this from compiling until
  // it gets its own text. Doubled braces in the formats print as single ones.
  return std::visit(
      variant_support::Overloaded{
          [](const MoveTo& m) { return fmt::format("MoveTo {{ x: {}, y: {} }}", m.x, m.y); },
          [](const LineTo& l) { return fmt::format("LineTo {{ x: {}, y: {} }}", l.x, l.y); },
          [](const QuadTo& q) {
            return fmt::format("QuadTo {{ control_x: {}, control_y: {}, x: {}, y: {} }}",
                               q.control_x, q.control_y, q.x, q.y);
          },
          [](const CubicTo& c) {
            return fmt::format(
                "CubicTo {{ control1_x: {}, control1_y: {}, control2_x: {}, control2_y: {}, "
                "x: {}, y: {} }}",
                c.control1_x, c.control1_y, c.control2_x, c.control2_y, c.x, c.y);
          },
          [](const ClosePath&) { return std::string("ClosePath"); },
      },
      op);
}

std::string to_string(const std::vector<DrawOp>& ops) {
  std::string out = "[";
  for (std::size_t i = 0; i < ops.size(); ++i) {
    // The separator goes before each item except the first, so an empty list gives "[]".
    if (i > 0) out += ", ";
    out += to_string(ops[i]);
  }
  return out + "]";
}

}  // namespace font::raster
