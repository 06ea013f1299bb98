// Choosing the back end once, at start-up: Wayland when the configuration
// allows it and a compositor answers, else X11.

#include "logging/log.h"
#include "window/backends/wayland-attempt.h"
#include "window/common/connection.h"
#include "window/common/window-config.h"
#include "window/log-targets.h"
#include "window/x11/x-connection.h"

namespace window {

errors::Result<std::shared_ptr<Connection>> Connection::create_new() {
  const bool enable_wayland = current_window_config()->enable_wayland;
  if (enable_wayland) {
    auto wayland = open_wayland_connection();
    if (wayland) {
      logging::debug(kXAndWaylandLogTarget, "Using wayland connection!");
      return std::move(*wayland);
    }
    logging::debug(kXAndWaylandLogTarget, "Failed to init wayland: {}",
                   wayland.error().to_string());
  }
  auto x11 = x11::XConnection::create_new();
  if (!x11) return std::unexpected(std::move(x11.error()));
  return std::shared_ptr<Connection>(std::move(*x11));
}

}  // namespace window
