// Directory permission and ownership checks, and the stale-socket removal.

#include "mux-server-sessions/local/socket-directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace mux_server_sessions {

std::string permissions_text(unsigned mode) {
  char type = '-';
  switch (mode & S_IFMT) {
    case S_IFDIR: type = 'd'; break;
    case S_IFLNK: type = 'l'; break;
    case S_IFSOCK: type = 's'; break;
    case S_IFIFO: type = 'p'; break;
    case S_IFCHR: type = 'c'; break;
    case S_IFBLK: type = 'b'; break;
    default: break;
  }
  std::string letters;
  const char* rwx = "rwxrwxrwx";
  for (int bit = 8; bit >= 0; --bit) letters += (mode & (1u << bit)) ? rwx[8 - bit] : '-';
  return fmt::format("0o{:06o} ({}{})", mode, type, letters);
}

errors::Result<void> check_socket_directory(const std::filesystem::path& dir) {
  struct stat status {};
  if (::lstat(dir.c_str(), &status) != 0) {
    return std::unexpected(errors::system_error(dir.string(), errno));
  }
  if ((status.st_mode & 022) != 0) {
    return errors::failf(
        "The permissions for {} are insecure and currently allow other users to write to it "
        "(permissions={})",
        dir.string(), permissions_text(status.st_mode));
  }
  if (status.st_uid != ::geteuid()) {
    return errors::failf("The directory {} is not owned by the current user", dir.string());
  }
  return {};
}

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
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    return std::unexpected(errors::system_error(path.string(), errno).add_context(context));
  }
  return {};
}

}  // namespace mux_server_sessions
