#pragma once

// The box that quads' corners span, in pixels from the window centre, y
// down: of one quad, or of several added in turn. Empty (inverted) until a
// quad is added.

#include <algorithm>
#include <cmath>
#include <span>

#include "gui/render/vertex.h"

namespace gui::render {

struct QuadBounds {
  float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;

  void add(std::span<const Vertex, kVerticesPerQuad> quad) {
    for (const Vertex& v : quad) {
      left = std::min(left, v.position[0]);
      right = std::max(right, v.position[0]);
      top = std::min(top, v.position[1]);
      bottom = std::max(bottom, v.position[1]);
    }
  }
};

}  // namespace gui::render
