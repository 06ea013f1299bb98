// The seat's pointer on the windows' own frames: the pointer's events on a
// frame surface go to that window's frame instead of the terminal, which
// lights its buttons, shows the resize arrows over the margins, and turns
// presses into requests to the compositor (frame-actions.cpp).

#include <wayland-client.h>

#include "window/wayland/wayland-connection.h"
#include "window/wayland/wayland-window.h"

namespace window::wayland {

namespace {

std::shared_ptr<WaylandWindowInner> frame_window(WaylandConnection& c) {
  const auto& on = c.state().frame_pointer;
  if (!on) return nullptr;
  auto window = c.wayland_window_by_id(on->window_id);
  if (!window || !window->frame) return nullptr;
  return window;
}

}  // namespace

bool WaylandConnection::frame_pointer_enter(SeatInfo& seat, wl_surface* surface, double x,
                                            double y) {
  state_->frame_pointer.reset();
  for (const auto& [id, window] : state_->windows) {
    if (!window->frame) continue;
    if (auto part = window->frame->part_of(surface)) {
      state_->frame_pointer = WaylandState::FramePointer{id, *part, std::nullopt};
      return frame_pointer_motion(seat, x, y);
    }
  }
  return false;
}

bool WaylandConnection::frame_pointer_motion(SeatInfo& seat, double x, double y) {
  if (!state_->frame_pointer) return false;
  auto window = frame_window(*this);
  if (!window) return true;
  const MouseCursor shape = window->frame->pointer_motion(state_->frame_pointer->part, x, y);
  window->frame->refresh();
  if (state_->frame_pointer->shape != shape) {
    state_->frame_pointer->shape = shape;
    show_cursor_shape(seat, shape);
  }
  return true;
}

bool WaylandConnection::frame_pointer_button(SeatInfo& seat, std::uint32_t serial,
                                             std::uint32_t time_ms, std::uint32_t button,
                                             bool pressed) {
  if (!state_->frame_pointer) return false;
  auto window = frame_window(*this);
  if (!window) return true;
  auto action = window->frame->pointer_button(button, pressed, time_ms);
  window->frame->refresh();
  if (action) window->frame_action(seat, serial, *action);
  return true;
}

bool WaylandConnection::frame_pointer_leave(SeatInfo&) {
  if (!state_->frame_pointer) return false;
  if (auto window = frame_window(*this)) {
    window->frame->pointer_leave();
    window->frame->refresh();
  }
  state_->frame_pointer.reset();
  return true;
}

}  // namespace window::wayland
