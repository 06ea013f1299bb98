// The stale-socket removal.

#include "mux-server-sessions/local/socket-directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace mux_server_sessions {

// Clears a path for bind by unlinking a socket found there. lstat does not follow links, so a
// symbolic link is refused even when it points at a socket.
errors::Result<void> remove_stale_socket(const std::filesystem::path& path) {
  const auto context = fmt::format("Unable to remove {}", path.string());
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) return {};
    return std::unexpected(errors::system_error(path.string(), errno).add_context(context));
  }
  if (!S_ISSOCK(status.st_mode)) {
    return std::unexpected(errors::Error("not a socket").add_context(context));
  }
  // A file that vanished since the lstat counts as removed.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    return std::unexpected(errors::system_error(path.string(), errno).add_context(context));
  }
  return {};
}

}  // namespace mux_server_sessions
