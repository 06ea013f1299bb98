// The private directory check.

#include "mux-server-sessions/pki/private-files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace mux_server_sessions {

errors::Result<void> check_private_dir(const std::filesystem::path& dir) {
  struct stat status {};
  if (::lstat(dir.c_str(), &status) != 0) {
    return std::unexpected(errors::system_error(dir.string(), errno));
  }
  if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() || (status.st_mode & 077) != 0) {
    return errors::failf("pki dir {} is not private", dir.string());
  }
  return {};
}

}  // namespace mux_server_sessions
