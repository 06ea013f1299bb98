// Whether a Wayland window shows its own frame, and what the frame's clicks
// ask of the compositor. The frame is shown when the window wants a title
// and no one else draws it: the compositor offers no decorations, or it
// configured client-side ones (whether asked for or not). It is hidden when
// the compositor draws the decorations or the window wants no title.

#include <wayland-client.h>

#include "window/wayland/wayland-connection.h"
#include "window/wayland/wayland-window.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace window::wayland {

bool WaylandWindowInner::frame_wanted() const {
  using Flags = input_types::WindowDecorationFlags;
  const Flags flags = config->window_decorations;
  if (!flags.contains(Flags::TITLE)) return false;
  if (decoration == nullptr) return true;
  if (decoration_mode) return *decoration_mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE;
  return flags != (Flags::TITLE | Flags::RESIZE);
}

void WaylandWindowInner::apply_frame() {
  if (!frame) return;
  const bool maximized = window_state.contains(WindowState::MAXIMIZED);
  const bool fullscreen = window_state.contains(WindowState::FULL_SCREEN);
  frame->set_state(maximized, fullscreen, activated);
  frame->set_capabilities(capabilities);
  frame->set_resizable(!maximized && !fullscreen);
  if (frame_wanted()) {
    frame->show();
  } else {
    frame->hide();
  }
}

void WaylandWindowInner::frame_action(SeatInfo& seat, std::uint32_t serial,
                                      const wayland_frame::FrameAction& action) {
  if (toplevel == nullptr) return;
  using Kind = wayland_frame::FrameAction::Kind;
  switch (action.kind) {
    case Kind::Minimize:
      xdg_toplevel_set_minimized(toplevel);
      break;
    case Kind::Maximize:
      xdg_toplevel_set_maximized(toplevel);
      break;
    case Kind::Unmaximize:
      xdg_toplevel_unset_maximized(toplevel);
      break;
    case Kind::Close:
      // The GUI decides; the window stays until it closes it.
      events.dispatch(event::CloseRequested{});
      break;
    case Kind::Move:
      xdg_toplevel_move(toplevel, seat.seat, serial);
      break;
    case Kind::Resize:
      xdg_toplevel_resize(toplevel, seat.seat, serial, static_cast<std::uint32_t>(action.edge));
      break;
    case Kind::ShowWindowMenu:
      if (capabilities.window_menu) {
        xdg_toplevel_show_window_menu(toplevel, seat.seat, serial, action.x, action.y);
      }
      break;
  }
}

}  // namespace window::wayland
