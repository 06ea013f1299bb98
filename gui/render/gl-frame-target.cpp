#include "gui/render/gl-frame-target.h"

namespace gui::render::gl {

bool FrameTarget::usable() { return epoxy_gl_version() >= 30; }

FrameTarget::~FrameTarget() {
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
}

bool FrameTarget::bind(int width, int height, bool& fresh) {
  fresh = false;
  if (framebuffer_ == 0 || width != width_ || height != height_) {
    if (framebuffer_ == 0) glGenFramebuffers(1, &framebuffer_);
    texture_ = make_texture();
    glBindTexture(GL_TEXTURE_2D, texture_.id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_.id(), 0);
    if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glDeleteFramebuffers(1, &framebuffer_);
      framebuffer_ = 0;
      texture_ = Texture();
      return false;
    }
    width_ = width;
    height_ = height;
    fresh = true;
    return true;
  }
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
  return true;
}

void FrameTarget::present(GLuint framebuffer) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

}  // namespace gui::render::gl
