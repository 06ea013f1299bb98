#pragma once

// The opaque fills a frame starts with, drawn as the clear colour instead.
// The window's background and a pane's background of the same colour cover
// nearly every pixel; a software renderer pays for every pixel of every
// fill, while a clear costs it next to nothing.
//
// The first quad qualifies when it is an opaque solid fill without a
// transform over the whole frame; the quads after it with exactly its
// colour qualify too, as they would only paint that colour over itself.
//
//   const LeadingFills fills = leading_fills(first_sub_layer, width, height);
//   glClearColor(fills.clear_color...); ... draw from quad fills.quads on

#include <array>
#include <cstddef>
#include <span>

#include "gui/render/vertex.h"

namespace gui::render {

struct LeadingFills {
  // sRGB-encoded, as the framebuffer holds it.
  std::array<float, 4> clear_color{0, 0, 0, 0};
  // How many quads at the start the clear stands for.
  std::size_t quads = 0;
};

// `vertices` are the first sub-layer drawn, under ordinary blending.
LeadingFills leading_fills(std::span<const Vertex> vertices, int width, int height);

}  // namespace gui::render
