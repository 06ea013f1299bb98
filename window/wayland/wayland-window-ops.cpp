// The window operations of a Wayland window: what the toplevel can be asked
// (title, size, maximize, fullscreen, minimize for hide, a move started by
// the user), the pointer's visibility, the input method's cursor rectangle,
// and the OpenGL context on a wayland-egl window.

// First: the EGL native types must be the ones the rest of the window layer
// sees, not the Wayland ones wayland-egl.h would select.
#include "window/egl/gl-connection.h"

#include <wayland-client.h>
#include <wayland-egl.h>

#include <algorithm>
#include <cmath>

#include "logging/log.h"
#include "text-input-unstable-v3-client-protocol.h"
#include "window/log-targets.h"
#include "window/wayland/wayland-connection.h"
#include "window/wayland/wayland-window.h"
#include "xdg-shell-client-protocol.h"

namespace window::wayland {

void WaylandWindowInner::set_cursor(std::optional<MouseCursor> cursor) {
  // All windows share the seat's pointer.
  if (auto c = connection()) c->show_cursor(cursor);
}

void WaylandWindowInner::set_inner_size(std::size_t width, std::size_t height) {
  // A tile's size is the compositor's, which ignores what the client draws:
  // the window says it kept it.
  if (tiled) {
    events.dispatch(event::Resized{dimensions, window_state, false});
    events.dispatch(event::SetInnerSizeCompleted{});
    invalidated = true;
    return;
  }
  // Otherwise the compositor lets the client choose; a client sizes itself
  // by drawing at the new size, which the GUI does after this Resized.
  dimensions.pixel_width = width;
  dimensions.pixel_height = height;
  if (frame && xdg != nullptr) {
    logical_width = surface_units(width, scale);
    logical_height = surface_units(height, scale);
    frame->set_content_size(logical_width, logical_height);
    const auto g = frame->window_geometry();
    xdg_surface_set_window_geometry(xdg, g.x, g.y, g.width, g.height);
    frame->refresh();
  }
  if (egl_window != nullptr) {
    const auto [w, h] = egl_window_size(width, height, scale);
    wl_egl_window_resize(egl_window, w, h, 0, 0);
  }
  events.dispatch(event::Resized{dimensions, window_state, false});
  events.dispatch(event::SetInnerSizeCompleted{});
  invalidated = true;
}

void WaylandWindowInner::request_drag_move() {
  auto c = connection();
  if (!c || toplevel == nullptr) return;
  SeatInfo* seat = c->input_seat();
  if (seat == nullptr) return;
  xdg_toplevel_move(toplevel, seat->seat, seat->last_serial);
}

void WaylandWindowInner::toggle_fullscreen() {
  if (toplevel == nullptr) return;
  if (window_state.contains(WindowState::FULL_SCREEN)) {
    xdg_toplevel_unset_fullscreen(toplevel);
  } else {
    xdg_toplevel_set_fullscreen(toplevel, nullptr);
  }
}

void WaylandWindowInner::set_text_cursor_position(bitmaps::PixelRect rect) {
  auto c = connection();
  if (!c || surface == nullptr || !has_focus) return;
  if (text_cursor == rect) return;
  text_cursor = rect;
  // Pixels to surface units: one unit is `scale` pixels.
  const auto factor = static_cast<double>(std::max(scale, 1));
  auto units = [factor](std::int64_t pixels) {
    return static_cast<std::int32_t>(
        std::clamp(static_cast<double>(pixels) / factor, -2147483648.0, 2147483647.0));
  };
  for (auto& seat : c->state().seats) {
    if (seat->text_input == nullptr) continue;
    zwp_text_input_v3_set_cursor_rectangle(seat->text_input, units(rect.x), units(rect.y),
                                           units(rect.width), units(rect.height));
    zwp_text_input_v3_commit(seat->text_input);
  }
}

void WaylandWindowInner::hide() {
  if (toplevel != nullptr) xdg_toplevel_set_minimized(toplevel);
}

void WaylandWindowInner::show() {
  // A toplevel is shown by its first buffer; there is nothing to undo a
  // minimize with.
  invalidated = true;
}

void WaylandWindowInner::close() {
  auto c = connection();
  events.dispatch(event::Destroyed{});
  if (c) c->unregister_window(id);
}

void WaylandWindowInner::restore() {
  if (toplevel != nullptr) xdg_toplevel_unset_maximized(toplevel);
}

void WaylandWindowInner::maximize() {
  if (toplevel != nullptr) xdg_toplevel_set_maximized(toplevel);
}

void WaylandWindowInner::set_title(std::string next) {
  if (next == title) return;
  title = std::move(next);
  if (toplevel != nullptr) xdg_toplevel_set_title(toplevel, title.c_str());
  if (frame) {
    frame->set_title(title);
    frame->refresh();
  }
}

void WaylandWindowInner::config_did_change(WindowConfigHandle next) {
  config = std::move(next);
  if (frame && xdg != nullptr) {
    frame->set_style(config->frame);
    apply_frame();
    const auto g = frame->window_geometry();
    xdg_surface_set_window_geometry(xdg, g.x, g.y, g.width, g.height);
    frame->refresh();
  }
  update_background_blur();
  invalidated = true;
}

errors::Result<std::shared_ptr<egl::GlContext>> WaylandWindowInner::enable_opengl() {
  logging::trace(kWaylandWindowLogTarget, "Enable opengl");
  auto c = connection();
  if (!c || surface == nullptr) return errors::fail("Window does not exist");
  const auto [w, h] = egl_window_size(dimensions.pixel_width, dimensions.pixel_height, scale);
  wl_egl_window* fresh = wl_egl_window_create(surface, w, h);
  if (fresh == nullptr) return errors::fail("wl_egl_window_create failed");
  const auto native_window = reinterpret_cast<EGLNativeWindowType>(fresh);
  errors::Result<egl::GlState> state = [&] {
    if (const auto& gl = c->gl_connection()) return egl::GlState::create(gl, native_window);
    egl::EglOptions options;
    options.software = config->software_rendering;
    return egl::GlConnection::load_egl(
        reinterpret_cast<EGLNativeDisplayType>(c->state().display), native_window, options);
  }();
  if (!state) {
    wl_egl_window_destroy(fresh);
    return std::unexpected(std::move(state.error()));
  }
  c->set_gl_connection(state->connection());
  gl_context = std::make_shared<egl::GlContext>(std::make_shared<egl::GlState>(std::move(*state)));
  if (egl_window != nullptr) wl_egl_window_destroy(egl_window);
  egl_window = fresh;
  return gl_context;
}

}  // namespace window::wayland
