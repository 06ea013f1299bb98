/*
 * Stores quad attributes in one of two forms, chosen by whether the Quad holds a HeapQuad: in that
 * record, or straight in four mapped vertices. Recorded quads reach the vertex form later through
 * write_vertices. Both paths use the same corner order, so one index pattern fits either. A mapped
 * setter touches just its own fields; the others keep what the buffer held.
 */
#include "gui/render/quad.h"

namespace gui::render {

void write_vertices(const HeapQuad& quad, std::span<Vertex, kVerticesPerQuad> vertices) {
  const auto [left, top, right, bottom] = quad.position;
  // The texture order differs from that of position: left, right, top, bottom. Both are four
  // floats, so a mix-up would still compile.
  const auto [tex_left, tex_right, tex_top, tex_bottom] = quad.texture;
  const std::array<float, 2> positions[] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
  const std::array<float, 2> texes[] = {
      {tex_left, tex_top}, {tex_right, tex_top}, {tex_left, tex_bottom}, {tex_right, tex_bottom}};
  for (std::size_t i = 0; i < kVerticesPerQuad; ++i) {
    Vertex& v = vertices[i];
    v.position = positions[i];
    v.tex = texes[i];
    v.fg_color = quad.fg_color;
    v.alt_color = quad.alt_color;
    v.hsv = quad.hsv;
    v.has_color = quad.has_color;
    v.mix_value = quad.mix_value;
  }
}

void Quad::set_position(float left, float top, float right, float bottom) {
  if (heap_) {
    heap_->position = {left, top, right, bottom};
    return;
  }
  vertices_[0].position = {left, top};
  vertices_[1].position = {right, top};
  vertices_[2].position = {left, bottom};
  vertices_[3].position = {right, bottom};
}

void Quad::set_texture(float left, float right, float top, float bottom) {
  if (heap_) {
    heap_->texture = {left, right, top, bottom};
    return;
  }
  vertices_[0].tex = {left, top};
  vertices_[1].tex = {right, top};
  vertices_[2].tex = {left, bottom};
  vertices_[3].tex = {right, bottom};
}

void Quad::set_texture(const window::bitmaps::TextureRect& rect) {
  // Origin and size become edges: x 0.25 with width 0.5 gives left 0.25 and right 0.75.
  set_texture(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height);
}

void Quad::set_fg_color(const LinearColor& color) {
  if (heap_) {
    heap_->fg_color = color;
    return;
  }
  // This overwrites alt colour and mix in the mapped form, so set_alt_color_and_mix_value has to
  // come after it to take effect.
  each_vertex([&](Vertex& v) {
    v.fg_color = color;
    v.alt_color = color;
    v.mix_value = 0;
  });
}

void Quad::set_colors(const LinearColor& fg, const LinearColor& alt, float mix) {
  if (heap_) {
    heap_->fg_color = fg;
    heap_->alt_color = alt;
    heap_->mix_value = mix;
    return;
  }
  each_vertex([&](Vertex& v) {
    v.fg_color = fg;
    v.alt_color = alt;
    v.mix_value = mix;
  });
}

void Quad::set_alt_color_and_mix_value(const LinearColor& alt, float mix) {
  if (heap_) {
    heap_->alt_color = alt;
    heap_->mix_value = mix;
    return;
  }
  each_vertex([&](Vertex& v) {
    v.alt_color = alt;
    v.mix_value = mix;
  });
}

void Quad::set_hsv(const std::optional<HsvTransform>& hsv) {
  // Without a transform the value is ones, not the zeros a HeapQuad starts with, so a recorded
  // quad gets them only once this is called.
  const HsvTransform value = hsv.value_or(HsvTransform{1, 1, 1});
  if (heap_) {
    heap_->hsv = value;
    return;
  }
  each_vertex([&](Vertex& v) { v.hsv = value; });
}

void Quad::set_has_color(float mode) {
  if (heap_) {
    heap_->has_color = mode;
    return;
  }
  // The four corners must agree, as program_runs looks at the first one alone.
  each_vertex([&](Vertex& v) { v.has_color = mode; });
}

}  // namespace gui::render
