// The sockets of this process's listeners, for any thread.

#include "mux-server-sessions/local/own-sockets.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace mux_server_sessions {
namespace {

std::mutex sockets_mutex;
// One entry per live listener: two listeners may share a path for a moment.
std::vector<std::filesystem::path>& sockets() {
  static std::vector<std::filesystem::path> paths;
  return paths;
}

}  // namespace

void add_own_socket(const std::filesystem::path& path) {
  std::lock_guard lock(sockets_mutex);
  sockets().push_back(path.lexically_normal());
}

void remove_own_socket(const std::filesystem::path& path) {
  std::lock_guard lock(sockets_mutex);
  auto& paths = sockets();
  auto found = std::find(paths.begin(), paths.end(), path.lexically_normal());
  if (found != paths.end()) paths.erase(found);
}

bool is_own_socket(const std::filesystem::path& path) {
  std::lock_guard lock(sockets_mutex);
  const auto& paths = sockets();
  return std::find(paths.begin(), paths.end(), path.lexically_normal()) != paths.end();
}

}  // namespace mux_server_sessions
