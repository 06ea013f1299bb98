#pragma once

// The Wayland half of the start-up choice: a connection to the compositor
// the environment names, or why there is none (no compositor named, it did
// not answer, or it lacks a global this client needs).

#include <memory>

#include "errors/error.h"
#include "window/common/connection.h"

namespace window {

errors::Result<std::shared_ptr<Connection>> open_wayland_connection();

}  // namespace window
