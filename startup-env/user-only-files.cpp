/*
 * Checks that a directory is writable by its owner alone and belongs to the effective user, and
 * opens a log-style append file under similar ownership rules. Failures come back as error
 * results, and a refused mode is spelled out by the permission formatter.
 */
#include "startup-env/user-only-files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <fmt/format.h>

namespace startup_env {

std::string permissions_text(unsigned mode) {
  char type = '-';
  switch (mode & S_IFMT) {
    case S_IFDIR:
      type = 'd';
      break;
    case S_IFLNK:
      type = 'l';
      break;
    case S_IFSOCK:
      type = 's';
      break;
    case S_IFIFO:
      type = 'p';
      break;
    case S_IFCHR:
      type = 'c';
      break;
    case S_IFBLK:
      type = 'b';
      break;
    default:
      break;
  }
  std::string letters;
  const char* rwx = "rwxrwxrwx";
  // Bit 8 is the owner's read bit and bit 0 the others' execute bit, so 0750 gives "rwxr-x---".
  for (int bit = 8; bit >= 0; --bit) letters += (mode & (1u << bit)) ? rwx[8 - bit] : '-';
  return fmt::format("0o{:06o} ({}{})", mode, type, letters);
}

errors::Result<void> check_user_only_directory(const std::filesystem::path& dir) {
  struct stat status {};
  if (::lstat(dir.c_str(), &status) != 0) {
    return std::unexpected(errors::system_error(dir.string(), errno));
  }
  // 022 covers the write bits of group and others: 0755 passes, 0775 is refused.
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

errors::Result<int> open_own_file_for_append(const std::filesystem::path& file) {
  int fd;
  do {
    // O_NOFOLLOW makes the open fail when the last path component is a link. The mode 0600 counts
    // only when this call creates the file.
    fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::unexpected(errors::system_error(file.string(), errno));
  struct stat status {};
  // Examines the open descriptor, not the path, so the file checked is the very one that will be
  // written even if the name is replaced meanwhile.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
    ::close(fd);
    return errors::failf("{} is not a file of the current user", file.string());
  }
  return fd;
}

}  // namespace startup_env
