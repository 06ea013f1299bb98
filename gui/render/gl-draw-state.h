#pragma once

// What drawing the layers through OpenGL needs besides the buffers: the
// glyph programs with their uniform and attribute locations, a vertex array
// object, and the nearest and linear samplers over the atlas.

#include <array>
#include <string>

#include "errors/error.h"
#include "gui/render/gl-objects.h"
#include "gui/render/gl-program.h"

namespace gui::render {

// Where one of the glyph programs takes its uniforms and attributes.
struct GlProgramLocations {
  GLuint program = 0;
  GLint projection = -1;
  GLint foreground_text_hsb = -1;
  GLint subpixel_aa = -1;
  GLint atlas_nearest_sampler = -1;
  GLint atlas_linear_sampler = -1;
  // position, tex, fg_color, alt_color, hsv, has_color, mix_value; -1 when
  // the compiler dropped one.
  std::array<GLint, 7> attributes{};

  static GlProgramLocations of(const gl::Program& program);
};

struct GlDrawState {
  gl::GlyphProgram glyph;
  GlProgramLocations full;
  GlProgramLocations plain;
  gl::VertexArray vertex_array;
  gl::Sampler nearest;
  gl::Sampler linear;
  // The indices of a frame drawn only where it changed: the quads that
  // reach into the damage.
  gl::Buffer damage_indices;

  // Compiles the glyph programs (see compile_glyph_program).
  static errors::Result<GlDrawState> create();

  // Lets go of every object without deleting it, for a context destroyed
  // without them or not current on this thread.
  void abandon();
};

// Binds `vertex_buffer` as the vertices of the program at `gl`, one
// attribute per field of Vertex.
void bind_vertex_layout(const GlProgramLocations& gl, GLuint vertex_buffer);

}  // namespace gui::render
