// The private directories and reading a daemon's files.

#include "test-support/private-runtime.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace test_support {

PrivateRuntime::PrivateRuntime() {
  std::filesystem::create_directories(root_.path() / "run");
  std::filesystem::create_directories(root_.path() / "home");
  ::chmod((root_.path() / "run").c_str(), 0700);
}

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
  const std::string text = read_file(path);
  if (text.size() < 2 || text.back() != '\n') return std::nullopt;
  try {
    return static_cast<pid_t>(std::stol(text));
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace test_support
