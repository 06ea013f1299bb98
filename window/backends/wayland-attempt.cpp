/*
 * Opens a Wayland connection as a plain Connection, or returns the reason as an error for the
 * caller to act on.
 */
#include "window/backends/wayland-attempt.h"

#include "startup-env/environment.h"
#include "window/wayland/wayland-connection.h"

namespace window {

errors::Result<std::shared_ptr<Connection>> open_wayland_connection() {
  // Without this check libwayland could fall back to its default name, wayland-0.
  if (!startup_env::env_get("WAYLAND_DISPLAY") && !startup_env::env_get("WAYLAND_SOCKET")) {
    return errors::fail(
        "no compositor to connect to: neither WAYLAND_DISPLAY nor WAYLAND_SOCKET is set");
  }
  auto connection = wayland::WaylandConnection::create_new();
  if (!connection) return std::unexpected(std::move(connection.error()));
  return std::shared_ptr<Connection>(std::move(*connection));
}

}  // namespace window
