#pragma once

// The check that a directory holding keys is private to its user. Writing
// the files there: startup-env/replaced-files.h.

#include <filesystem>

#include "errors/error.h"

namespace mux_server_sessions {

// The directory exists as a directory of the effective user with no group
// or other permission; else "pki dir {} is not private".
errors::Result<void> check_private_dir(const std::filesystem::path& dir);

}  // namespace mux_server_sessions
