#pragma once

// The window's frame kept in a texture of our own: each frame is drawn there
// (often only where it changed, see frame-damage.h) and then copied whole to
// the window's framebuffer, so that what the last frame left is known
// whatever the swap does with the window's buffers; or the part that changed
// is read back for a window that takes pixels. Needs framebuffer blits
// (OpenGL 3 or GLES 3); `usable` says whether the current context has them.
//
//   bool fresh;
//   if (target.bind(width, height, fresh)) fresh ? draw_everything() : draw_changes();
//   target.present(window_framebuffer);

#include <epoxy/gl.h>

#include <optional>

#include "gui/render/frame-damage.h"
#include "gui/render/gl-objects.h"
#include "window/egl/gl-context.h"

namespace gui::render::gl {

class FrameTarget {
 public:
  static bool usable();
  // usable() for the context the target belongs to, asked of it once: the
  // answer parses the version string, which is too dear for every frame.
  bool usable_here();

  FrameTarget() = default;
  ~FrameTarget();
  FrameTarget(const FrameTarget&) = delete;
  FrameTarget& operator=(const FrameTarget&) = delete;

  // Makes the target the draw framebuffer at `width`×`height`. `fresh` tells
  // that it was made anew (a first frame or another size), its contents
  // unknown; false, with nothing bound, when it could not be made.
  bool bind(int width, int height, bool& fresh);
  // Copies the frame to `framebuffer` and binds that again.
  void present(GLuint framebuffer);
  // The pixels of `box` (window pixels, y down), rows from the top; leaves
  // the window's framebuffer bound.
  void read_back(const PixelBox& box, window::egl::FramePixels& out);

 private:
  std::optional<bool> usable_;
  std::optional<bool> desktop_;
  Texture texture_;
  GLuint framebuffer_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace gui::render::gl
