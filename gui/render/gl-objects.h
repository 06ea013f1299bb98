#pragma once

// Owning handles of OpenGL objects: each deletes its object when it goes,
// and moves but does not copy. The context that made an object must be
// current whenever it is used or dropped. Entry points come from libepoxy,
// which resolves them for the current context (desktop OpenGL or GLES).

#include <epoxy/gl.h>

#include <string>
#include <utility>

namespace gui::render::gl {

template <void (*Delete)(GLuint)>
class Handle {
 public:
  Handle() = default;
  explicit Handle(GLuint id) : id_(id) {}
  ~Handle() {
    if (id_ != 0) Delete(id_);
  }
  Handle(Handle&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      if (id_ != 0) Delete(id_);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  GLuint id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  // Lets go of the object without deleting it: for one whose context is gone.
  void abandon() { id_ = 0; }

 private:
  GLuint id_ = 0;
};

void delete_buffer(GLuint id);
void delete_texture(GLuint id);
void delete_sampler(GLuint id);
void delete_vertex_array(GLuint id);
void delete_shader(GLuint id);
void delete_program(GLuint id);

using Buffer = Handle<delete_buffer>;
using Texture = Handle<delete_texture>;
using Sampler = Handle<delete_sampler>;
using VertexArray = Handle<delete_vertex_array>;
using Shader = Handle<delete_shader>;
using Program = Handle<delete_program>;

Buffer make_buffer();
Texture make_texture();
VertexArray make_vertex_array();
// Clamped at the edges on both axes; `filter` for both magnifying and minifying.
Sampler make_sampler(GLint filter);

// The errors raised since the last call, as text ("GL_OUT_OF_MEMORY, ..."), or
// empty when there were none.
std::string take_errors();

}  // namespace gui::render::gl
