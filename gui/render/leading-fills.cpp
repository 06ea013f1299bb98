/*
 * Counts how many quads at the start of a frame a clear can replace, and works out the colour of
 * that clear. The first quad must pass the opacity, transform and coverage tests; those after it
 * need only match its colour attributes and may be of any size, since they lie on that colour
 * already.
 */
#include "gui/render/leading-fills.h"

#include <cmath>

#include "gui/render/quad-bounds.h"

namespace gui::render {
namespace {

// The shader's encoding, so that the clear matches the fill it stands for.
float srgb_channel(float x) {
  return x < 0.0031308f ? 12.92f * x : 1.055f * std::pow(x, 1.0f / 2.4f) - 0.055f;
}

float mixed(float fg, float alt, float mix) { return fg * (1 - mix) + alt * mix; }

bool same_color(const Vertex& a, const Vertex& b) {
  return a.fg_color == b.fg_color && a.alt_color == b.alt_color && a.mix_value == b.mix_value &&
         a.hsv == b.hsv && a.has_color == b.has_color;
}

// Positions are measured from the frame's centre: 800 by 600 needs a box from -400 to 400 across
// and -300 to 300 down.
bool covers(std::span<const Vertex, kVerticesPerQuad> quad, int width, int height) {
  QuadBounds box;
  box.add(quad);
  const float half_width = static_cast<float>(width) / 2;
  const float half_height = static_cast<float>(height) / 2;
  return box.left <= -half_width && box.right >= half_width && box.top <= -half_height &&
         box.bottom >= half_height;
}

}  // namespace

LeadingFills leading_fills(std::span<const Vertex> vertices, int width, int height) {
  LeadingFills out;
  if (vertices.size() < kVerticesPerQuad) return out;
  const Vertex& first = vertices[0];
  const float alpha = mixed(first.fg_color[3], first.alt_color[3], first.mix_value);
  const bool opaque_fill = first.has_color == kIsSolidColor && alpha == 1.0f &&
                           first.hsv == std::array<float, 3>{1, 1, 1};
  if (!opaque_fill || !covers(vertices.first<kVerticesPerQuad>(), width, height)) return out;
  for (std::size_t channel = 0; channel < 3; ++channel) {
    out.clear_color[channel] =
        srgb_channel(mixed(first.fg_color[channel], first.alt_color[channel], first.mix_value));
  }
  out.clear_color[3] = 1;
  out.quads = 1;
  // Stops at the first mismatch, because a later quad of the same colour could be covering a
  // different one.
  while ((out.quads + 1) * kVerticesPerQuad <= vertices.size() &&
         same_color(vertices[out.quads * kVerticesPerQuad], first)) {
    ++out.quads;
  }
  return out;
}

}  // namespace gui::render
