#pragma once

// The GPU back end of an X11 window that can also put a frame's pixels on
// the window itself, with core PutImage requests of the changed box only.
// A software renderer's swap sends the whole frame through the display
// connection; a frame that changed a few cells costs a few kilobytes this
// way. Everything else is the window's EGL state.
//
//   auto backend = std::make_shared<XPixelBackend>(std::move(gl_state), conn, window, depth);
//   egl::FramePixels box{...};
//   backend->present_pixels(box);

#include <xcb/xcb.h>

#include <memory>

#include "window/egl/gl-connection.h"

namespace window::x11 {

class XConnection;

class XPixelBackend final : public egl::GlBackend {
 public:
  XPixelBackend(egl::GlState state, std::weak_ptr<XConnection> connection, xcb_window_t window,
                std::uint8_t depth);
  ~XPixelBackend() override;

  std::expected<void, egl::SwapBuffersError> swap_buffers() const override {
    return state_.swap_buffers();
  }
  std::expected<void, egl::SwapBuffersError> swap_buffers_with_damage(
      const std::array<std::int32_t, 4>& damage) const override {
    return state_.swap_buffers_with_damage(damage);
  }
  bool presents_pixels() const override { return true; }
  // Split into requests under the server's size limit; the requests are
  // flushed before it returns.
  std::expected<void, egl::SwapBuffersError> present_pixels(
      const egl::FramePixels& pixels) const override;
  bool release_swap_buffers() const override { return state_.release_swap_buffers(); }
  void* get_proc_address(std::string_view name) const override {
    return state_.get_proc_address(name);
  }
  std::pair<std::uint32_t, std::uint32_t> framebuffer_dimensions() const override {
    return state_.framebuffer_dimensions();
  }
  bool is_current() const override { return state_.is_current(); }
  void make_current() const override { state_.make_current(); }
  std::shared_ptr<void> take_prepared() const override { return state_.take_prepared(); }

 private:
  egl::GlState state_;
  std::weak_ptr<XConnection> connection_;
  xcb_window_t window_;
  std::uint8_t depth_;
  xcb_gcontext_t gc_ = 0;
};

}  // namespace window::x11
