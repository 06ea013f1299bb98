#pragma once

// The checks around a listening socket's path: its directory may be
// written by no one but its owner, who must be the effective user; only a
// socket left at the path is removed, never another kind of file.

#include <filesystem>

#include "errors/error.h"

namespace mux_server_sessions {

// "The permissions for {} are insecure and currently allow other users to
// write to it (permissions={})" or "The directory {} is not owned by the
// current user"; the directory itself is judged, not a link's target.
errors::Result<void> check_socket_directory(const std::filesystem::path& dir);

// Removes a socket at `path`; a missing path is fine. Anything else fails
// under "Unable to remove {}".
errors::Result<void> remove_stale_socket(const std::filesystem::path& path);

// The diagnostic form of a mode: "0o040755 (drwxr-xr-x)".
std::string permissions_text(unsigned mode);

}  // namespace mux_server_sessions
