#include "startup-env/log-files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "utf8/validate.h"

namespace startup_env {

std::optional<std::string> executable_file_name() {
  std::string buffer(256, '\0');
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return std::nullopt;
    if (static_cast<std::size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(n));
      break;
    }
    if (buffer.size() >= (std::size_t{1} << 16)) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
  std::string name = std::filesystem::path(buffer).filename().string();
  if (name.empty()) return std::nullopt;
  return utf8::replace_invalid(name);
}

std::string log_file_name(std::string_view executable, long pid) {
  return fmt::format("{}-log-{}.txt", executable, pid);
}

void sweep_old_log_files(const std::filesystem::path& dir,
                         std::chrono::system_clock::time_point now) {
  DIR* stream = ::opendir(dir.c_str());
  if (stream == nullptr) return;
  int dir_fd = ::dirfd(stream);
  while (const dirent* entry = ::readdir(stream)) {
    std::string_view name(entry->d_name);
    if (name.find("-log-") == std::string_view::npos || !utf8::is_valid(name)) continue;
    struct stat st {};
    if (::fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    auto modified = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(st.st_mtim.tv_sec) +
            std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
    if (now - modified > kLogFileMaxAge) ::unlinkat(dir_fd, entry->d_name, 0);
  }
  ::closedir(stream);
}

}  // namespace startup_env
