/*
 * Makes the context current for a new frame, then ends that frame by one of three back-end calls.
 * The frame shares ownership of the back end, so it can outlive the context that began it.
 */
#include "window/egl/gl-context.h"

namespace window::egl {

std::string_view swap_buffers_error_text(SwapBuffersError error) {
  switch (error) {
    case SwapBuffersError::ContextLost:
      return "the OpenGL context was lost";
    case SwapBuffersError::AlreadySwapped:
      return "the frame's buffers were already swapped";
  }
  return "unknown swap failure";
}

GlFrame GlContext::begin_frame() const {
  backend_->make_current();
  return GlFrame(backend_);
}

std::expected<void, SwapBuffersError> GlFrame::finish() {
  if (finished_) return std::unexpected(SwapBuffersError::AlreadySwapped);
  // Set before the back end is called, so a frame whose presentation failed cannot be tried again.
  finished_ = true;
  // Pixels take precedence: damage set on the same frame is then ignored.
  if (pixels_ != nullptr) return backend_->present_pixels(*pixels_);
  if (damage_) return backend_->swap_buffers_with_damage(*damage_);
  return backend_->swap_buffers();
}

}  // namespace window::egl
