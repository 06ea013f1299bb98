#pragma once

// The quads painting code fills: four vertices in a mapped vertex buffer, or
// a HeapQuad recorded in memory so that a rendered line can be replayed on
// later frames. Setters write either form.
//
//   Quad quad = allocator.allocate(1);
//   quad.set_position(left, top, right, bottom);
//   quad.set_texture(sprite_coords);
//   quad.set_fg_color(color);
//   quad.set_has_color(kIsGlyph);

#include <optional>
#include <span>

#include "gui/render/vertex.h"
#include "window/bitmaps/rect.h"

namespace gui::render {

// The in-memory quad, zero when made. The texture rectangle is stored
// left, right, top, bottom.
struct HeapQuad {
  std::array<float, 4> position{};  // left, top, right, bottom
  LinearColor fg_color{};
  LinearColor alt_color{};
  std::array<float, 4> texture{};  // left, right, top, bottom
  HsvTransform hsv{};
  float has_color = 0;
  float mix_value = 0;

  friend bool operator==(const HeapQuad&, const HeapQuad&) = default;
};

// Vertex i of the corner order: 0 (left, top), 1 (right, top), 2 (left,
// bottom), 3 (right, bottom).
void write_vertices(const HeapQuad& quad, std::span<Vertex, kVerticesPerQuad> vertices);

class Quad {
 public:
  explicit Quad(std::span<Vertex, kVerticesPerQuad> vertices) : vertices_(vertices.data()) {}
  explicit Quad(HeapQuad& heap) : heap_(&heap) {}

  void set_position(float left, float top, float right, float bottom);
  // Normalised atlas coordinates.
  void set_texture(float left, float right, float top, float bottom);
  void set_texture(const window::bitmaps::TextureRect& rect);
  // Mapped: fg and alt colour become the colour, mix 0. Heap: fg only.
  void set_fg_color(const LinearColor& color);
  void set_colors(const LinearColor& fg, const LinearColor& alt, float mix);
  void set_alt_color_and_mix_value(const LinearColor& alt, float mix);
  // None is (1, 1, 1).
  void set_hsv(const std::optional<HsvTransform>& hsv);
  void set_has_color(float mode);

  bool is_heap() const { return heap_ != nullptr; }

 private:
  template <class F>
  void each_vertex(F&& f) {
    for (std::size_t i = 0; i < kVerticesPerQuad; ++i) f(vertices_[i]);
  }

  Vertex* vertices_ = nullptr;
  HeapQuad* heap_ = nullptr;
};

}  // namespace gui::render
