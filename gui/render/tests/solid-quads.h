#pragma once

// Vertices of solid quads on a 100×80 window, for the tests that compare
// frames' quads (positions count from the window's centre).

#include <utility>
#include <vector>

#include "gui/render/vertex.h"

namespace gui::render::testing {

// A quad over window pixels x0..x1, y0..y1 of colour `red`, mixed by `mix`.
inline void add_quad(std::vector<Vertex>& vertices, float x0, float y0, float x1, float y1, float red = 1,
                     float mix = 0) {
  for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}) {
    Vertex v;
    v.position = {x - 50, y - 40};
    v.fg_color = {red, 0, 0, 1};
    v.has_color = kIsSolidColor;
    v.mix_value = mix;
    vertices.push_back(v);
  }
}

}  // namespace gui::render::testing
