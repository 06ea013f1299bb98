#pragma once

// What code outside a terminal window posts to it through its window
// handle (NativeWindow::notify); the window's event callback hands it to
// the window on a later turn of the GUI thread. Requests that want an
// answer carry a promise that the window fulfils without waiting.

#include <functional>
#include <string>
#include <utility>
#include <variant>

#include "executor/promise/promise.h"
#include "mux/notify/mux-notification.h"
#include "window/common/window-event.h"

namespace gui::window_ports {
class WindowPorts;
}

namespace gui::window_notif {

struct TermWindowNotif {
  // Fallback fonts arrived: drop the shaped text, repaint.
  struct InvalidateShapeCache {};
  struct SetLeftStatus {
    std::string text;
  };
  struct SetRightStatus {
    std::string text;
  };
  struct GetDimensions {
    std::shared_ptr<executor::Promise<std::pair<window::Dimensions, window::WindowState>>> reply;
  };
  struct FinishWindowEvent {
    std::string name;
    bool run_queued = true;
  };
  struct MuxNotification {
    mux::MuxNotification notification;
  };
  struct EmitStatusUpdate {};
  // Look whether a pane's title changed behind the window's back.
  struct FollowTitles {};
  // Work for the window (gui/window-ports/post-to-window.h).
  struct Apply {
    std::function<void(window_ports::WindowPorts&)> body;
  };
  struct SetInnerSize {
    std::size_t width = 0, height = 0;
  };
  // Show another multiplexer window in this GUI window.
  struct SwitchToMuxWindow {
    mux::WindowId window_id = 0;
  };

  using Variant = std::variant<InvalidateShapeCache, SetLeftStatus, SetRightStatus, GetDimensions,
                               FinishWindowEvent, MuxNotification, EmitStatusUpdate, Apply,
                               SetInnerSize, SwitchToMuxWindow, FollowTitles>;
  Variant value;
};

}  // namespace gui::window_notif
