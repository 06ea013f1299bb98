#pragma once

// Watching files and directories for changes with inotify, without
// recursion: a watched directory reports changes of the entries directly in
// it, a watched file changes of itself. The notifications wait in the
// kernel's queue until the one consuming thread takes them.
//
//   auto watcher = config::watch::FileWatcher::create();
//   (*watcher)->watch("/home/me/.config/tondrel-tty");   // any thread
//   while (auto notification = (*watcher)->receive()) { ... }   // until close()

#include <chrono>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "config/watch/watch-event.h"
#include "errors/error.h"

namespace config::watch {

// Where the watch loop takes its notifications from.
class NotificationSource {
 public:
  virtual ~NotificationSource() = default;
  // Blocks until a notification arrives; nothing once the source is closed,
  // or when `timeout` (if given) passes first.
  virtual std::optional<Notification> receive(
      std::optional<std::chrono::milliseconds> timeout = std::nullopt) = 0;
  // A notification that is already waiting, without blocking.
  virtual std::optional<Notification> try_receive() = 0;
};

class FileWatcher final : public NotificationSource {
 public:
  static errors::Result<std::unique_ptr<FileWatcher>> create();
  ~FileWatcher() override;
  FileWatcher(const FileWatcher&) = delete;
  FileWatcher& operator=(const FileWatcher&) = delete;

  // Watches `path` (a symbolic link is followed). Watching a path again is
  // harmless; after a file was replaced it watches the new file. Fails for a
  // path that does not exist.
  errors::Result<void> watch(const std::filesystem::path& path);

  std::optional<Notification> receive(
      std::optional<std::chrono::milliseconds> timeout = std::nullopt) override;
  std::optional<Notification> try_receive() override;

  // Wakes receive(), which returns nothing from then on. Any thread.
  void close();

 private:
  FileWatcher(int inotify_fd, int close_fd) : inotify_fd_(inotify_fd), close_fd_(close_fd) {}
  // Reads what the kernel holds into `pending_`; false when nothing was there.
  bool read_events();

  const int inotify_fd_;
  const int close_fd_;  // an eventfd that close() signals
  std::mutex paths_mutex_;
  std::map<int, std::filesystem::path> paths_;  // by watch descriptor
  std::deque<Notification> pending_;            // only the consuming thread
};

}  // namespace config::watch
