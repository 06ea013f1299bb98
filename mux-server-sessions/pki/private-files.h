#pragma once

// Files replaced as a whole: each new content goes to a new file beside the
// target (created exclusively, without following links, with the given
// mode whatever the umask), and the new files are renamed over their
// targets only once all of them are written. On any failure the new files
// are removed and the old ones stay as they were.

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

#include "errors/error.h"

namespace mux_server_sessions {

struct PrivateFile {
  std::filesystem::path path;
  std::string content;
  mode_t mode = 0600;
};

// A write failure carries the context "saving {}" with the target's path.
errors::Result<void> replace_files(const std::vector<PrivateFile>& files);

// The directory exists as a directory of the effective user with no group
// or other permission; else "pki dir {} is not private".
errors::Result<void> check_private_dir(const std::filesystem::path& dir);

}  // namespace mux_server_sessions
