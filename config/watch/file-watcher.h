#pragma once

// Watching files and directories for changes with inotify, without
// recursion: a watched file reports changes of itself, a watched directory
// changes of itself and of the entries directly in it: of all of them, or
// only of those that are watched paths too (or were asked to be before they
// existed). The notifications wait in the kernel's queue until the one
// consuming thread takes them.
//
//   auto watcher = config::watch::FileWatcher::create();
//   (*watcher)->watch("/home/me/.config/tondrel-tty", EntryFilter::WatchedEntries);   // any thread
//   (*watcher)->watch("/home/me/.config/tondrel-tty/tondrel-tty.lua");
//   while (auto notification = (*watcher)->receive()) { ... }   // until close()

#include <chrono>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "config/watch/watch-event.h"
#include "errors/error.h"

namespace config::watch {

// Which changes of the entries of a watched directory are reported.
enum class EntryFilter {
  AllEntries,
  // Only those of entries that are watched paths themselves: a directory
  // watched so that a file of it replaced by rename (an editor's save) is
  // seen, while the other files there (a log, say) change nothing.
  WatchedEntries,
};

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
  // harmless, and a directory watched for all its entries stays so; after a
  // file was replaced it watches the new file. Fails for a path that does
  // not exist, which still counts as a watched entry of its directory.
  errors::Result<void> watch(const std::filesystem::path& path,
                             EntryFilter entries = EntryFilter::AllEntries);

  std::optional<Notification> receive(
      std::optional<std::chrono::milliseconds> timeout = std::nullopt) override;
  std::optional<Notification> try_receive() override;

  // Wakes receive(), which returns nothing from then on. Any thread.
  void close();

 private:
  FileWatcher(int inotify_fd, int close_fd) : inotify_fd_(inotify_fd), close_fd_(close_fd) {}
  struct Watched {
    std::filesystem::path path;
    EntryFilter entries = EntryFilter::AllEntries;
  };

  // Reads what the kernel holds into `pending_`; false when nothing was there.
  bool read_events();
  // Whether an event about the entry `name` of `directory` is reported.
  bool reported(const Watched& directory, const char* name) const;

  const int inotify_fd_;
  const int close_fd_;  // an eventfd that close() signals
  std::mutex paths_mutex_;
  std::map<int, Watched> paths_;                // by watch descriptor
  std::set<std::filesystem::path> asked_;       // every path given to watch(), normalised
  std::deque<Notification> pending_;            // only the consuming thread
};

}  // namespace config::watch
