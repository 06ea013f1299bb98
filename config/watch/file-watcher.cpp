// The inotify watcher.

#include "config/watch/file-watcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace config::watch {
namespace {

// Access events are left out: every load reads the files, and reading
// changes nothing.
constexpr std::uint32_t kWatchMask = IN_CREATE | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE |
                                     IN_DELETE | IN_DELETE_SELF | IN_MOVED_FROM | IN_MOVED_TO |
                                     IN_MOVE_SELF;

// The first matching group wins, so a mask holding both IN_CREATE and IN_MODIFY is a Create. A
// rename arrives as two events: IN_MOVED_FROM gives Remove for the old name, IN_MOVED_TO gives
// Create for the new one. IN_IGNORED matches no group and becomes Other.
EventKind kind_of(std::uint32_t mask) {
  if (mask & (IN_CREATE | IN_MOVED_TO)) return EventKind::Create;
  if (mask & (IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE)) return EventKind::Modify;
  if (mask & (IN_DELETE | IN_DELETE_SELF | IN_MOVED_FROM | IN_MOVE_SELF)) return EventKind::Remove;
  if (mask & (IN_ACCESS | IN_OPEN | IN_CLOSE_NOWRITE)) return EventKind::Access;
  return EventKind::Other;
}

}  // namespace

errors::Result<std::unique_ptr<FileWatcher>> FileWatcher::create() {
  const int inotify_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify_fd < 0) return std::unexpected(errors::system_error("inotify_init1", errno));
  const int close_fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (close_fd < 0) {
    // Saved first because close() may overwrite errno, and the error must describe the eventfd
    // failure.
    const int error = errno;
    ::close(inotify_fd);
    return std::unexpected(errors::system_error("eventfd", error));
  }
  return std::unique_ptr<FileWatcher>(new FileWatcher(inotify_fd, close_fd));
}

FileWatcher::~FileWatcher() {
  ::close(inotify_fd_);
  ::close(close_fd_);
}

errors::Result<void> FileWatcher::watch(const std::filesystem::path& path, EntryFilter entries) {
  // Held across the kernel call and the map entry: read_events() takes the same lock before its
  // lookups, so it cannot meet a new descriptor that paths_ still lacks and drop its event.
  std::lock_guard lock(paths_mutex_);
  // Inserted before the kernel call, so a path that does not exist yet is remembered although
  // watch() fails, and reported() lets its later creation through.
  asked_.insert(path.lexically_normal());
  const int wd = ::inotify_add_watch(inotify_fd_, path.c_str(), kWatchMask);
  if (wd < 0) {
    return std::unexpected(errors::system_error(fmt::format("watching {}", path.string()), errno));
  }
  // inotify returns the existing descriptor for a file it already watches. The newest path then
  // replaces the old one, but the filter only widens: AllEntries followed by WatchedEntries stays
  // AllEntries.
  auto [at, added] = paths_.try_emplace(wd, Watched{path, entries});
  if (!added) {
    const bool all = at->second.entries == EntryFilter::AllEntries || entries == EntryFilter::AllEntries;
    at->second = Watched{path, all ? EntryFilter::AllEntries : EntryFilter::WatchedEntries};
  }
  return {};
}

// The caller holds paths_mutex_, which guards asked_. The comparison is by normalised text:
// directory "/c/." and name "cfg.lua" match an asked "/c/cfg.lua".
bool FileWatcher::reported(const Watched& directory, const char* name) const {
  if (directory.entries == EntryFilter::AllEntries) return true;
  return asked_.contains((directory.path / name).lexically_normal());
}

bool FileWatcher::read_events() {
  alignas(struct inotify_event) char buffer[16384];
  const ssize_t got = ::read(inotify_fd_, buffer, sizeof buffer);
  if (got <= 0) {
    if (got < 0 && errno != EAGAIN && errno != EINTR) {
      pending_.push_back(std::unexpected(errors::system_error("reading inotify events", errno)));
      return true;
    }
    return false;
  }
  std::lock_guard lock(paths_mutex_);
  for (ssize_t at = 0; at < got;) {
    const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
    // Advanced before the checks below, so that each `continue` still moves on to the next event.
    // `len` counts the name's padding too.
    at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
    // Tested before the lookup, since an overflow event carries descriptor -1 and would be skipped
    // there as unknown.
    if (event->mask & IN_Q_OVERFLOW) {
      pending_.push_back(errors::fail("inotify event queue overflowed"));
      continue;
    }
    const auto watched = paths_.find(event->wd);
    if (watched == paths_.end()) continue;
    std::filesystem::path path = watched->second.path;
    const bool of_entry = event->len > 0 && event->name[0] != '\0';
    if (of_entry) {
      if (!reported(watched->second, event->name)) continue;
      path /= event->name;
    }
    // The kernel has dropped this watch, for example because the file was deleted. `path` is a
    // copy, so the erase leaves the event intact.
    if (event->mask & IN_IGNORED) paths_.erase(watched);
    pending_.push_back(WatchEvent{kind_of(event->mask), {std::move(path)}});
  }
  return true;
}

std::optional<Notification> FileWatcher::receive(std::optional<std::chrono::milliseconds> timeout) {
  // Fixed once, so interrupted polls and filtered events do not extend the wait. A timeout of 0
  // returns only what is already in pending_.
  const auto deadline = std::chrono::steady_clock::now() + timeout.value_or(std::chrono::milliseconds(0));
  for (;;) {
    if (!pending_.empty()) {
      Notification next = std::move(pending_.front());
      pending_.pop_front();
      return next;
    }
    struct pollfd fds[2] = {{inotify_fd_, POLLIN, 0}, {close_fd_, POLLIN, 0}};
    int wait_ms = -1;
    if (timeout) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      wait_ms = static_cast<int>(left.count());
    }
    const int ready = ::poll(fds, 2, wait_ms);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;  // cannot wait any more: as if closed
    }
    // The eventfd is never read, so it stays readable for every later call.
    if (fds[1].revents != 0) return std::nullopt;
    read_events();
  }
}

std::optional<Notification> FileWatcher::try_receive() {
  // One non-blocking read at most; if every event it brings is filtered out, the result is
  // nothing.
  if (pending_.empty()) read_events();
  if (pending_.empty()) return std::nullopt;
  Notification next = std::move(pending_.front());
  pending_.pop_front();
  return next;
}

void FileWatcher::close() { ::eventfd_write(close_fd_, 1); }

}  // namespace config::watch
