#include "gui/render/gl-frame-target.h"

#include <algorithm>

namespace gui::render::gl {

bool FrameTarget::usable() { return epoxy_gl_version() >= 30; }

bool FrameTarget::usable_here() {
  if (!usable_) usable_ = usable();
  return *usable_;
}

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

void FrameTarget::read_back(const PixelBox& box, window::egl::FramePixels& out) {
  out.x = box.left;
  out.y = box.top;
  out.width = box.right - box.left;
  out.height = box.bottom - box.top;
  const auto width = static_cast<std::size_t>(out.width);
  const std::size_t count = width * static_cast<std::size_t>(out.height);
  // The room a whole frame took is given back once frames are small again
  // (a blinking cursor, an echo): idle, it would be memory held for nothing.
  if (out.pixels.capacity() > 4 * count + 16384) std::vector<std::uint32_t>().swap(out.pixels);
  out.pixels.resize(count);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // Desktop OpenGL reads 0xAARRGGBB words directly; OpenGL ES only RGBA.
  // Asked of the context once: epoxy looks the current-context functions
  // up with dlsym on every call, some 6% of an echo's paint.
  if (!desktop_) desktop_ = epoxy_is_desktop_gl();
  const bool desktop = *desktop_;
  glReadPixels(box.left, height_ - box.bottom, out.width, out.height, desktop ? GL_BGRA : GL_RGBA,
               GL_UNSIGNED_BYTE, out.pixels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // OpenGL's rows run from the bottom.
  for (std::size_t top = 0, bottom = static_cast<std::size_t>(out.height); top + 1 < bottom; ++top, --bottom) {
    std::swap_ranges(out.pixels.begin() + static_cast<std::ptrdiff_t>(top * width),
                     out.pixels.begin() + static_cast<std::ptrdiff_t>((top + 1) * width),
                     out.pixels.begin() + static_cast<std::ptrdiff_t>((bottom - 1) * width));
  }
  if (!desktop) {
    for (std::uint32_t& p : out.pixels) {
      p = (p & 0xff00ff00u) | ((p & 0xffu) << 16) | ((p >> 16) & 0xffu);
    }
  }
}

}  // namespace gui::render::gl
