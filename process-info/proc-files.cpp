#include "process-info/proc-files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include <fmt/format.h>

#include "utf8/validate.h"

namespace process_info {
namespace {

std::optional<std::int32_t> parse_pid(std::string_view name) {
  std::int32_t pid = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
  if (error != std::errc() || end != name.data() + name.size() || name.empty()) return std::nullopt;
  return pid;
}

bool is_directory(int dir_fd, const dirent* entry) {
  if (entry->d_type == DT_DIR) return true;
  if (entry->d_type != DT_UNKNOWN) return false;
  struct stat st {};
  return ::fstatat(dir_fd, entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

std::string proc_path(std::int32_t pid, std::string_view name) {
  return fmt::format("/proc/{}/{}", pid, name);
}

}  // namespace

std::vector<std::int32_t> list_pids() {
  std::vector<std::int32_t> pids;
  DIR* dir = ::opendir("/proc");
  if (dir == nullptr) return pids;
  while (const dirent* entry = ::readdir(dir)) {
    // Only names that start with a digit can be pids; skip the rest cheaply.
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    const auto pid = parse_pid(entry->d_name);
    if (pid && is_directory(::dirfd(dir), entry)) pids.push_back(*pid);
  }
  ::closedir(dir);
  return pids;
}

std::optional<std::string> read_proc_file(std::int32_t pid, std::string_view name) {
  const int fd = ::open(proc_path(pid, name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string content;
  char buffer[4096];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return content;
}

std::optional<std::string> read_proc_link(std::int32_t pid, std::string_view name) {
  const std::string path = proc_path(pid, name);
  std::string target(256, '\0');
  while (true) {
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return std::nullopt;
    if (static_cast<std::size_t>(n) < target.size()) {
      target.resize(static_cast<std::size_t>(n));
      return target;
    }
    target.resize(target.size() * 2);  // possibly cut short: try a larger buffer
  }
}

std::vector<std::string> parse_cmdline(std::string_view bytes) {
  if (bytes.ends_with('\0')) bytes.remove_suffix(1);
  std::vector<std::string> argv;
  while (true) {
    const auto zero = bytes.find('\0');
    argv.push_back(utf8::replace_invalid(bytes.substr(0, zero)));
    if (zero == std::string_view::npos) break;
    bytes.remove_prefix(zero + 1);
  }
  return argv;
}

}  // namespace process_info
