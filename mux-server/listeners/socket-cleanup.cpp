// The table of bound sockets and the signal handler that unlinks them.

#include "mux-server/listeners/socket-cleanup.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>

namespace mux_server {
namespace {

struct BoundSocket {
  char path[108];
  dev_t device;
  ino_t inode;
};

constexpr std::size_t kMaxSockets = 16;
std::array<BoundSocket, kMaxSockets> sockets{};
// Entries below this count are complete; the handler reads nothing else.
std::atomic<std::size_t> socket_count{0};

void on_termination(int signal) {
  remove_bound_sockets();
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

// Async-signal-safe: lstat and unlink on the table only.
void remove_bound_sockets() {
  const std::size_t count = socket_count.load();
  for (std::size_t i = 0; i < count; ++i) {
    struct stat status {};
    if (::lstat(sockets[i].path, &status) == 0 && S_ISSOCK(status.st_mode) &&
        status.st_dev == sockets[i].device && status.st_ino == sockets[i].inode) {
      ::unlink(sockets[i].path);
    }
  }
}

void remember_bound_socket(const std::filesystem::path& path) {
  const std::string text = path.string();
  struct stat status {};
  if (text.size() >= sizeof(BoundSocket::path) || ::lstat(text.c_str(), &status) != 0) return;
  const std::size_t index = socket_count.load();
  if (index >= kMaxSockets) return;
  std::memcpy(sockets[index].path, text.c_str(), text.size() + 1);
  sockets[index].device = status.st_dev;
  sockets[index].inode = status.st_ino;
  socket_count.store(index + 1);
}

void remove_sockets_on_termination() {
  struct sigaction action {};
  action.sa_handler = on_termination;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
}

}  // namespace mux_server
