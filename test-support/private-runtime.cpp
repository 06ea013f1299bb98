// The private directories and reading a daemon's files.

#include "test-support/private-runtime.h"

#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

namespace test_support {

PrivateRuntime::PrivateRuntime() {
  // Directories are created with the mode the umask leaves, hence the separate chmod to 0700 for
  // the runtime directory.
  std::filesystem::create_directories(root_.path() / "run");
  std::filesystem::create_directories(root_.path() / "home");
  ::chmod((root_.path() / "run").c_str(), 0700);
}

// The paths below `home` are only named here, not created; a program under test has to make them
// itself.
EnvOverrides PrivateRuntime::env() const {
  return {{"XDG_RUNTIME_DIR", (root_.path() / "run").string()},
          {"HOME", (root_.path() / "home").string()},
          {"XDG_CONFIG_HOME", (root_.path() / "home" / ".config").string()},
          {"XDG_CACHE_HOME", (root_.path() / "home" / ".cache").string()},
          {"XDG_DATA_HOME", (root_.path() / "home" / ".local" / "share").string()}};
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::optional<pid_t> read_pid_file(const std::filesystem::path& path) {
  // A FIFO a test planted there would block the read.
  std::error_code error;
  // `symlink_status` doesn't follow links, so a symbolic link is refused too, and a missing file
  // gives nothing.
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error))) return {};
  const std::string text = read_file(path);
  // The newline marks a finished write: "12" may be the start of "1234\n" and is refused. A lone
  // newline fails the size check.
  if (text.size() < 2 || text.back() != '\n') return std::nullopt;
  try {
    return static_cast<pid_t>(std::stol(text));
  } catch (...) {
    return std::nullopt;
  }
}

namespace {

// The state letter of a /proc/<pid>/task/<tid>/stat; empty when gone.
std::string thread_state(const std::filesystem::path& stat) {
  // The command name stands in parentheses and may itself hold blanks or ")", so the last ")"
  // counts: "7 (a) b) S 1" gives "S".
  const std::string text = read_file(stat);
  const auto close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() ? "" : text.substr(close + 2, 1);
}

}  // namespace

bool process_ended(pid_t pid) {
  // Signal 0 only probes. A failure other than ESRCH, such as EPERM, means the process still
  // exists.
  if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
  std::error_code error;
  std::filesystem::directory_iterator threads("/proc/" + std::to_string(pid) + "/task", error);
  if (error) return true;
  for (const auto& thread : threads) {
    const std::string state = thread_state(thread.path() / "stat");
    // An empty state means the thread went between the listing and the read, so it counts as
    // ended.
    if (!state.empty() && state != "Z" && state != "X") return false;
  }
  return true;
}

}  // namespace test_support
