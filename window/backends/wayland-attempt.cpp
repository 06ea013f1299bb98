#include "window/backends/wayland-attempt.h"

#include "startup-env/environment.h"

namespace window {

errors::Result<std::shared_ptr<Connection>> open_wayland_connection() {
  if (!startup_env::env_get("WAYLAND_DISPLAY") && !startup_env::env_get("WAYLAND_SOCKET")) {
    return errors::fail(
        "no compositor to connect to: neither WAYLAND_DISPLAY nor WAYLAND_SOCKET is set");
  }
  return errors::fail("this build has no Wayland back end");
}

}  // namespace window
