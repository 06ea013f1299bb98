#pragma once

// An OpenGL or OpenGL ES context without any window, on Mesa's surfaceless
// EGL platform, drawing into a framebuffer object of a given size whose
// pixels the test reads back. Skips (nullopt) where the platform is missing.
//
//   auto gl = OffscreenGl::create(OffscreenGl::Api::OpenGl, 4, 4);
//   ... draw ...
//   std::vector<std::uint32_t> pixels = gl->read_pixels();  // top row first

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "errors/error.h"
#include "window/egl/gl-context.h"

namespace gui::render::testing {

class OffscreenGl {
 public:
  enum class Api { OpenGl, OpenGlEs };

  static errors::Result<std::unique_ptr<OffscreenGl>> create(Api api, int width, int height);
  ~OffscreenGl();
  OffscreenGl(const OffscreenGl&) = delete;
  OffscreenGl& operator=(const OffscreenGl&) = delete;

  std::shared_ptr<const window::egl::GlContext> context() const { return context_; }
  // RGBA bytes of each pixel as 0xRRGGBBAA, rows from the top.
  std::vector<std::uint32_t> read_pixels() const;
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  OffscreenGl() = default;
  struct Egl;
  std::shared_ptr<Egl> egl_;
  std::shared_ptr<const window::egl::GlContext> context_;
  unsigned framebuffer_ = 0;
  unsigned renderbuffer_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace gui::render::testing
