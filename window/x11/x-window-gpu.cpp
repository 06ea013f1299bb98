// The GPU surface of an X11 window: its OpenGL context over EGL, and the raw
// handles a WebGPU surface is made from. Both use the child window, never the
// top-level one.

#include "window/egl/driver-preload.h"
#include "window/egl/gl-connection.h"
#include "window/x11/x-connection.h"
#include "window/x11/x-pixel-backend.h"
#include "window/x11/x-window.h"

namespace window::x11 {

errors::Result<std::shared_ptr<egl::GlContext>> XWindowInner::enable_opengl() {
  std::shared_ptr<XConnection> c = connection();
  const auto native_window = static_cast<EGLNativeWindowType>(child_window_id);
  errors::Result<egl::GlState> state = [&] {
    if (const auto& gl = c->gl_connection()) return egl::GlState::create(gl, native_window);
    egl::EglOptions options;
    options.software = config->software_rendering;
    return egl::GlConnection::load_egl(reinterpret_cast<EGLNativeDisplayType>(c->display()),
                                       native_window, options);
  }();
  if (!state) return std::unexpected(std::move(state.error()));
  c->set_gl_connection(state->connection());
  return std::make_shared<egl::GlContext>(
      std::make_shared<XPixelBackend>(std::move(*state), conn, child_window_id, c->depth()));
}

void XConnection::initialize_gl_display_ahead(bool software) {
  egl::initialize_display_ahead(display_, software);
}

RawDisplayHandle XConnection::raw_display_handle() { return XcbDisplayHandle{conn_, screen_num_}; }

errors::Result<RawWindowHandle> XConnection::raw_window_handle(std::uint64_t id) {
  std::shared_ptr<XWindowInner> state =
      id > 0xFFFFFFFFu ? nullptr : x_window_by_id(static_cast<xcb_window_t>(id));
  if (!state) return errors::fail("window handle invalid!?");
  return XcbWindowHandle{state->child_window_id, visual_.visual.visual_id};
}

}  // namespace window::x11
