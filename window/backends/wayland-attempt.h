#pragma once

// The Wayland half of the start-up choice. This build has no Wayland back
// end yet, so the attempt always fails, with a reason that tells whether a
// compositor would have been there to talk to.

#include <memory>

#include "errors/error.h"
#include "window/common/connection.h"

namespace window {

errors::Result<std::shared_ptr<Connection>> open_wayland_connection();

}  // namespace window
