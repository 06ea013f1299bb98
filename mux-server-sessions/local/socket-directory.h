#pragma once

// The clean-up before a socket is bound at a path: only a socket left there
// is removed, never another kind of file. Its directory is checked with
// startup-env/user-only-files.h.

#include <filesystem>

#include "errors/error.h"

namespace mux_server_sessions {

// Removes a socket at `path`; a missing path is fine. Anything else fails
// under "Unable to remove {}".
errors::Result<void> remove_stale_socket(const std::filesystem::path& path);

}  // namespace mux_server_sessions
