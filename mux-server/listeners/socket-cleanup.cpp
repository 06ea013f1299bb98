// The table of bound sockets and the signal handler that unlinks them, with
// the blob directory.

#include "mux-server/listeners/socket-cleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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

// The blob directory; complete once `blob_directory_set` is.
char blob_directory[4096];
std::atomic<bool> blob_directory_set{false};

struct LinuxDirent64 {
  ino64_t d_ino;
  off64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[];
};

// Removes the entry `name` of the directory `parent` and, for a directory,
// everything in it; with only system calls, as a signal handler may. Links
// are removed, never followed.
void remove_tree_at(int parent, const char* name, int depth) {
  if (::unlinkat(parent, name, 0) == 0 || depth == 0) return;
  const int dir = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return;
  alignas(LinuxDirent64) char buffer[2048];
  // Removing entries while reading may hide others from the listing: a few
  // passes until the directory can go.
  for (int pass = 0; pass < 3; ++pass) {
    ::lseek(dir, 0, SEEK_SET);
    for (long n; (n = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer)) > 0;) {
      for (long at = 0; at < n;) {
        const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + at);
        at += entry->d_reclen;
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        remove_tree_at(dir, entry->d_name, depth - 1);
      }
    }
    if (::unlinkat(parent, name, AT_REMOVEDIR) == 0) break;
  }
  ::close(dir);
}

void on_termination(int signal) {
  if (blob_directory_set.load()) remove_tree_at(AT_FDCWD, blob_directory, 8);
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

void remember_blob_directory(const std::filesystem::path& path) {
  const std::string text = path.string();
  if (text.size() >= sizeof blob_directory || blob_directory_set.load()) return;
  std::memcpy(blob_directory, text.c_str(), text.size() + 1);
  blob_directory_set.store(true);
}

void remove_sockets_on_termination() {
  struct sigaction action {};
  action.sa_handler = on_termination;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
}

}  // namespace mux_server
