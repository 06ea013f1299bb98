// Exclusive creation, full write, then rename.

#include "startup-env/replaced-files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace startup_env {

namespace {

// One generator per thread, so no lock is needed. The result is 16 hex digits, zero-padded.
std::string random_suffix() {
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  return fmt::format("{:016x}", generator());
}

errors::Result<void> write_new(const std::filesystem::path& path, const std::string& content,
                               mode_t mode) {
  // O_EXCL makes the open fail if the name exists already, so no existing file is written to.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return std::unexpected(errors::system_error(path.string(), errno));
  // The mode asked for, whatever the umask took away.
  int err = ::fchmod(fd, mode) == 0 ? 0 : errno;
  std::size_t written = 0;
  while (err == 0 && written < content.size()) {
    const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
    } else {
      written += static_cast<std::size_t>(n);
    }
  }
  // The data is flushed to disk before the caller renames the file, so the target's name is not
  // given to content still waiting to be written.
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  // The descriptor is closed on failure too, but the first error is the one reported.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) return std::unexpected(errors::system_error(path.string(), err));
  return {};
}

}  // namespace

errors::Result<void> replace_files(const std::vector<PrivateFile>& files) {
  // Filled in the order of `files`, so made[i] is the new content for files[i]; the rename loop
  // relies on this.
  std::vector<std::filesystem::path> made;
  auto remove_made = [&] {
    for (const auto& path : made) ::unlink(path.c_str());
  };
  for (const PrivateFile& file : files) {
    std::filesystem::path fresh = file.path;
    // Gives "ca.pem.0123456789abcdef.new" beside "ca.pem". Staying in the same directory lets
    // rename replace the target in one step.
    fresh += "." + random_suffix() + ".new";
    if (auto written = write_new(fresh, file.content, file.mode); !written) {
      ::unlink(fresh.c_str());
      remove_made();
      return std::unexpected(
          std::move(written.error()).add_context(fmt::format("saving {}", file.path.string())));
    }
    made.push_back(std::move(fresh));
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (::rename(made[i].c_str(), files[i].path.c_str()) != 0) {
      const int err = errno;
      // New files before i already carry their target's name, so only those from i on are left to
      // remove.
      for (std::size_t j = i; j < made.size(); ++j) ::unlink(made[j].c_str());
      return std::unexpected(errors::system_error(files[i].path.string(), err)
                                 .add_context(fmt::format("saving {}", files[i].path.string())));
    }
  }
  return {};
}

}  // namespace startup_env
