#include "gui/render/leading-fills.h"

#include <algorithm>
#include <cmath>

namespace gui::render {
namespace {

float srgb_channel(float x) {
  return x < 0.0031308f ? 12.92f * x : 1.055f * std::pow(x, 1.0f / 2.4f) - 0.055f;
}

float mixed(float fg, float alt, float mix) { return fg * (1 - mix) + alt * mix; }

bool same_color(const Vertex& a, const Vertex& b) {
  return a.fg_color == b.fg_color && a.alt_color == b.alt_color && a.mix_value == b.mix_value &&
         a.hsv == b.hsv && a.has_color == b.has_color;
}

bool covers(std::span<const Vertex> quad, int width, int height) {
  float left = quad[0].position[0], right = left, top = quad[0].position[1], bottom = top;
  for (const Vertex& v : quad) {
    left = std::min(left, v.position[0]);
    right = std::max(right, v.position[0]);
    top = std::min(top, v.position[1]);
    bottom = std::max(bottom, v.position[1]);
  }
  const float half_width = static_cast<float>(width) / 2;
  const float half_height = static_cast<float>(height) / 2;
  return left <= -half_width && right >= half_width && top <= -half_height && bottom >= half_height;
}

}  // namespace

LeadingFills leading_fills(std::span<const Vertex> vertices, int width, int height) {
  LeadingFills out;
  if (vertices.size() < kVerticesPerQuad) return out;
  const Vertex& first = vertices[0];
  const float alpha = mixed(first.fg_color[3], first.alt_color[3], first.mix_value);
  const bool opaque_fill = first.has_color == kIsSolidColor && alpha == 1.0f &&
                           first.hsv == std::array<float, 3>{1, 1, 1};
  if (!opaque_fill || !covers(vertices.first(kVerticesPerQuad), width, height)) return out;
  for (std::size_t channel = 0; channel < 3; ++channel) {
    out.clear_color[channel] =
        srgb_channel(mixed(first.fg_color[channel], first.alt_color[channel], first.mix_value));
  }
  out.clear_color[3] = 1;
  out.quads = 1;
  while ((out.quads + 1) * kVerticesPerQuad <= vertices.size() &&
         same_color(vertices[out.quads * kVerticesPerQuad], first)) {
    ++out.quads;
  }
  return out;
}

}  // namespace gui::render
