#pragma once

// Where a program may leave files that others must not read or plant: a
// directory that no one but its owner, the effective user, can write to,
// and, in it, a file of that user's own, never one that another user made
// beforehand nor a link.

#include <filesystem>
#include <string>

#include "errors/error.h"

namespace startup_env {

// "The permissions for {} are insecure and currently allow other users to
// write to it (permissions={})" or "The directory {} is not owned by the
// current user"; the directory itself is judged, not a link's target.
errors::Result<void> check_user_only_directory(const std::filesystem::path& dir);

// The diagnostic form of a mode: "0o040755 (drwxr-xr-x)".
std::string permissions_text(unsigned mode);

// Opens `file` for appending, made with mode 0600 when it is missing. A
// link, or a file that is not a regular file of the effective user, is
// refused: "{} is not a file of the current user". The caller owns the
// returned descriptor (close-on-exec).
errors::Result<int> open_own_file_for_append(const std::filesystem::path& file);

}  // namespace startup_env
