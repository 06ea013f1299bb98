/*
 * Gathers the OpenGL objects and locations that glyph drawing needs into one GlDrawState. create()
 * compiles the two programs, looks up each one's uniforms and attributes by name, and makes the
 * remaining objects. bind_vertex_layout then uses those locations to point the fields of a vertex
 * buffer at a program. The two tables and the attributes array are matched by index alone, so
 * their order must stay the same.
 */
#include "gui/render/gl-draw-state.h"

#include <cstddef>

#include "gui/render/vertex.h"

namespace gui::render {
namespace {

struct AttributeLayout {
  GLint components;
  std::size_t offset;
};

// One row per attribute of GlProgramLocations::attributes, in its order.
constexpr AttributeLayout kAttributes[] = {
    {2, offsetof(Vertex, position)}, {2, offsetof(Vertex, tex)},       {4, offsetof(Vertex, fg_color)},
    {4, offsetof(Vertex, alt_color)}, {3, offsetof(Vertex, hsv)},      {1, offsetof(Vertex, has_color)},
    {1, offsetof(Vertex, mix_value)}};
constexpr const char* kAttributeNames[] = {"position", "tex",       "fg_color", "alt_color",
                                           "hsv",      "has_color", "mix_value"};

}  // namespace

void bind_vertex_layout(const GlProgramLocations& gl, GLuint vertex_buffer) {
  glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer);
  for (std::size_t i = 0; i < std::size(kAttributes); ++i) {
    const GLint location = gl.attributes[i];
    // The cast below would turn -1 into a huge index, which OpenGL rejects with an error.
    if (location < 0) continue;
    glEnableVertexAttribArray(static_cast<GLuint>(location));
    // The last argument is a byte offset into the buffer bound to GL_ARRAY_BUFFER at this moment,
    // so the bind above has to come first.
    glVertexAttribPointer(static_cast<GLuint>(location), kAttributes[i].components, GL_FLOAT, GL_FALSE,
                          sizeof(Vertex), reinterpret_cast<const void*>(kAttributes[i].offset));
  }
}

GlProgramLocations GlProgramLocations::of(const gl::Program& program) {
  GlProgramLocations at{.program = program.id()};
  at.projection = glGetUniformLocation(at.program, "projection");
  at.foreground_text_hsb = glGetUniformLocation(at.program, "foreground_text_hsb");
  at.subpixel_aa = glGetUniformLocation(at.program, "subpixel_aa");
  at.atlas_nearest_sampler = glGetUniformLocation(at.program, "atlas_nearest_sampler");
  at.atlas_linear_sampler = glGetUniformLocation(at.program, "atlas_linear_sampler");
  for (std::size_t i = 0; i < std::size(kAttributeNames); ++i) {
    at.attributes[i] = glGetAttribLocation(at.program, kAttributeNames[i]);
  }
  return at;
}

errors::Result<GlDrawState> GlDrawState::create() {
  auto glyph = gl::compile_glyph_program();
  if (!glyph) return std::unexpected(std::move(glyph.error()));
  // Read before glyph is moved from below: a moved-from handle has id 0.
  const GlProgramLocations full = GlProgramLocations::of(glyph->program);
  const GlProgramLocations plain = GlProgramLocations::of(glyph->plain);
  GlDrawState state{.glyph = std::move(*glyph),
                    .full = full,
                    .plain = plain,
                    .vertex_array = gl::make_vertex_array(),
                    .nearest = gl::make_sampler(GL_NEAREST),
                    .linear = gl::make_sampler(GL_LINEAR),
                    .damage_indices = gl::make_buffer()};
  // The make functions report no status, so a failure among them shows up only in the error queue.
  // Returning here destroys state, which deletes whatever was made.
  if (const std::string errors = gl::take_errors(); !errors.empty()) {
    return errors::failf("preparing the glyph programs: {}", errors);
  }
  return state;
}

void GlDrawState::abandon() {
  glyph.program.abandon();
  glyph.plain.abandon();
  vertex_array.abandon();
  nearest.abandon();
  linear.abandon();
  damage_indices.abandon();
}

}  // namespace gui::render
