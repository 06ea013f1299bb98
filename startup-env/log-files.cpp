/*
 * Names a program's log files after its executable and pid, and deletes old ones. Both cleaners
 * depend on the form that log_file_name builds: the sweep takes any name containing "-log-" and
 * goes by age, while the pruning parses the pid back out and goes by count, for one executable's
 * ended processes. Neither reports a failure; a directory that cannot be opened is left alone.
 */
#include "startup-env/log-files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <vector>

#include <fmt/format.h>

#include "utf8/validate.h"

namespace startup_env {

std::optional<std::string> executable_file_name() {
  std::string buffer(256, '\0');
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return std::nullopt;
    // readlink cuts a long path without saying so and adds no terminator, so a completely filled
    // buffer may hold only part of the path and is doubled for another try.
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
  // The descriptor belongs to the stream and is closed by closedir, so it must not be closed
  // separately.
  int dir_fd = ::dirfd(stream);
  while (const dirent* entry = ::readdir(stream)) {
    std::string_view name(entry->d_name);
    if (name.find("-log-") == std::string_view::npos || !utf8::is_valid(name)) continue;
    struct stat st {};
    // A link is judged by its own age, not its target's.
    if (::fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    auto modified = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(st.st_mtim.tv_sec) +
            std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
    // A modification time in the future gives a negative age, so the file stays. Without
    // AT_REMOVEDIR a directory is never removed.
    if (now - modified > kLogFileMaxAge) ::unlinkat(dir_fd, entry->d_name, 0);
  }
  ::closedir(stream);
}

namespace {

// The pid in "<executable>-log-<pid>.txt", or nothing for another name.
std::optional<long> log_file_pid(std::string_view name, std::string_view executable) {
  const std::string prefix = std::string(executable) + "-log-";
  constexpr std::string_view kSuffix = ".txt";
  if (!name.starts_with(prefix) || !name.ends_with(kSuffix)) return std::nullopt;
  // The prefix ends in "-", which ".txt" does not contain, so the two cannot overlap and the
  // length cannot wrap. For "app", "app-log-123.txt" leaves "123".
  const std::string_view digits =
      name.substr(prefix.size(), name.size() - prefix.size() - kSuffix.size());
  long pid = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  // from_chars accepts a minus sign, and kill takes 0 and negative numbers as process groups, so
  // only positive pids pass.
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || pid <= 0) {
    return std::nullopt;
  }
  return pid;
}

bool process_runs(long pid) {
  // Signal 0 delivers nothing and only checks that the pid exists; EPERM means it does, under
  // another user. A pid since reused also counts as running.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

void prune_log_files(const std::filesystem::path& dir, std::string_view executable,
                     std::size_t keep) {
  DIR* stream = ::opendir(dir.c_str());
  if (stream == nullptr) return;
  int dir_fd = ::dirfd(stream);
  struct Ended {
    timespec modified;
    std::string name;
  };
  std::vector<Ended> ended;
  while (const dirent* entry = ::readdir(stream)) {
    auto pid = log_file_pid(entry->d_name, executable);
    // Logs of running processes are neither deleted nor counted towards `keep`.
    if (!pid || process_runs(*pid)) continue;
    struct stat st {};
    if (::fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) {
      continue;
    }
    ended.push_back({st.st_mtim, entry->d_name});
  }
  if (ended.size() > keep) {
    auto newer = [](const Ended& a, const Ended& b) {
      if (a.modified.tv_sec != b.modified.tv_sec) return a.modified.tv_sec > b.modified.tv_sec;
      return a.modified.tv_nsec > b.modified.tv_nsec;
    };
    std::sort(ended.begin(), ended.end(), newer);
    // Newest come first, so with `keep` 3 and five ended logs, indexes 3 and 4, the two oldest,
    // go.
    for (std::size_t i = keep; i < ended.size(); ++i) ::unlinkat(dir_fd, ended[i].name.c_str(), 0);
  }
  ::closedir(stream);
}

}  // namespace startup_env
