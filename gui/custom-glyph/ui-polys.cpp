// The chrome polygons, in the notation of the glyph tables where it can
// spell them.

#include "gui/custom-glyph/ui-polys.h"

#include <array>

#include "gui/custom-glyph/poly-notation.h"

namespace gui::custom_glyph {
namespace {

// Builds the table of chrome shapes once and hands out views into it by UiShape. Corners come from
// ovals made in code, the other shapes from notation strings, and both end up as spans of Poly.
std::span<const Poly> corner(CellCoord cx, CellCoord cy) {
  // With radii of a full cell and the centre on a cell corner, one quarter of the oval falls
  // inside the cell. Centre (1, 1) leaves the quarter that rounds the top left.
  const auto path =
      static_path(std::array{PathCommand::oval(cx, cy, CellCoord::one(), CellCoord::one())});
  const Poly poly{.path = path, .intensity = ShadeLevel::Full, .style = PaintStyle::Fill};
  return static_polys(std::span(&poly, 1));
}

// Entries must stand in the order of UiShape, whose value is the index: Cross is 5 and picks the
// sixth entry. A new shape needs its entry and a larger array size; raising the size alone leaves
// an empty span at the end.
std::array<std::span<const Poly>, 14> build() {
  const auto zero = CellCoord::zero(), one = CellCoord::one();
  return {
      corner(one, one),
      corner(zero, one),
      corner(one, zero),
      corner(zero, zero),
      static_polys("outline: M 1/2,0 L 1/2,1 | outline: M 0,1/2 L 1,1/2"),
      static_polys("outline: M 1,0 L 0,1 | outline: M 0,0 L 1,1"),
      static_polys("thin: M 0,0 L 1,1 M 1,0 L 0,1"),
      static_polys("thin: M 0,6/10 L 1,6/10"),
      static_polys("thin: M 2/10,1/10 L 9/10,1/10 L 10/10,2/10 L 10/10,9/10 L 9/10,10/10"
                   " L 2/10,10/10 L 1/10,9/10 L 1/10,2/10 L 2/10,1/10"),
      static_polys("thin: M 5/20,1/10 L 8/10,1/10 L 10/10,3/10 L 10/10,15/20"
                   " | thin: M 2/10,3/10 L 7/10,3/10 L 8/10,4/10 L 8/10,9/10 L 7/10,10/10"
                   " L 2/10,10/10 L 1/10,9/10 L 1/10,4/10 L 2/10,3/10"),
      static_polys("outline: M 0,0 L 1,1 M 1,0 L 0,1"),
      static_polys("outline: M 0,15/16 L 1,15/16"),
      static_polys("outline: M 1/16,1/16 L 1/16,15/16 L 15/16,15/16 L 15/16,1/16 L 1/16,1/16"),
      static_polys("outline: M 3/16,3/16 L 3/16,13/16 L 13/16,13/16 L 13/16,3/16 L 3/16,3/16"),
  };
}

}  // namespace

std::span<const Poly> ui_polys(UiShape shape) {
  // Built on the first call and kept for the rest of the program; C++ makes this initialisation
  // happen once even with concurrent callers.
  static const auto table = build();
  return table.at(static_cast<std::size_t>(shape));
}

UiShape maximise_button(bool gnome_style, bool maximised) {
  if (gnome_style) return maximised ? UiShape::GnomeRestore : UiShape::GnomeMaximise;
  return maximised ? UiShape::WindowsRestore : UiShape::WindowsMaximise;
}

}  // namespace gui::custom_glyph
