/*
 * Makes and deletes the objects behind the owning handles, and drains the OpenGL error queue into
 * text. The make functions hand each new id straight to a handle, which later calls the matching
 * delete function.
 */
#include "gui/render/gl-objects.h"

#include <string>

#include <fmt/format.h>

namespace gui::render::gl {

// These give every deletion the one signature, a single id and no result, that Handle takes as its
// template argument; some of the OpenGL calls want a count and a pointer instead.
void delete_buffer(GLuint id) { glDeleteBuffers(1, &id); }
void delete_texture(GLuint id) { glDeleteTextures(1, &id); }
void delete_sampler(GLuint id) { glDeleteSamplers(1, &id); }
void delete_vertex_array(GLuint id) { glDeleteVertexArrays(1, &id); }
void delete_shader(GLuint id) { glDeleteShader(id); }
void delete_program(GLuint id) { glDeleteProgram(id); }

Buffer make_buffer() {
  GLuint id = 0;
  glGenBuffers(1, &id);
  return Buffer(id);
}

Texture make_texture() {
  GLuint id = 0;
  glGenTextures(1, &id);
  return Texture(id);
}

VertexArray make_vertex_array() {
  GLuint id = 0;
  glGenVertexArrays(1, &id);
  return VertexArray(id);
}

Sampler make_sampler(GLint filter) {
  GLuint id = 0;
  glGenSamplers(1, &id);
  glSamplerParameteri(id, GL_TEXTURE_MIN_FILTER, filter);
  glSamplerParameteri(id, GL_TEXTURE_MAG_FILTER, filter);
  glSamplerParameteri(id, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(id, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return Sampler(id);
}

namespace {
std::string error_name(GLenum error) {
  switch (error) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    // A code without a case keeps its number: 0x1234 becomes "GL error 0x1234".
    default: return fmt::format("GL error 0x{:x}", error);
  }
}
}  // namespace

std::string take_errors() {
  std::string text;
  // A lost context can report the same error for ever; a few are enough.
  for (int i = 0; i < 8; ++i) {
    // Each call returns one pending error and clears it, so a single call could leave others to be
    // blamed on later work.
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) break;
    if (!text.empty()) text += ", ";
    text += error_name(error);
  }
  return text;
}

}  // namespace gui::render::gl
