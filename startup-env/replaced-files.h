#pragma once

// Files replaced as a whole: each new content goes to a new file beside the
// target (created exclusively, without following links, with the given
// mode whatever the umask), and the new files are renamed over their
// targets only once all of them are written. On any failure the new files
// are removed and the old ones stay as they were.
//
//   startup_env::replace_files({{dir / "ca.pem", ca, 0600}, {dir / "cert.pem", cert, 0600}});

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "errors/error.h"

namespace startup_env {

struct PrivateFile {
  std::filesystem::path path;
  std::string content;
  mode_t mode = 0600;
};

// A write failure carries the context "saving {}" with the target's path.
errors::Result<void> replace_files(const std::vector<PrivateFile>& files);

}  // namespace startup_env
