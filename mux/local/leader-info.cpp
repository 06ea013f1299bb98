// Reading and caching the foreground process of a pane's terminal.

#include "mux/local/leader-info.h"

#include <unistd.h>

#include "mux/local/leader-refresh-queue.h"
#include "process-info/local-process-info.h"

namespace mux {

LeaderCache::Probe LeaderCache::system_probe() {
  return Probe{
      [](int descriptor) { return descriptor < 0 ? pid_t{0} : ::tcgetpgrp(descriptor); },
      [](pid_t pid) {
        return process_info::LocalProcessInfo::executable_path(static_cast<std::uint32_t>(pid));
      },
      [](pid_t pid) {
        return process_info::LocalProcessInfo::current_working_dir(static_cast<std::uint32_t>(pid));
      },
      [] { return Clock::now(); },
      [](pid_t group) -> std::optional<pid_t> {
        auto member =
            process_info::LocalProcessInfo::newest_group_member(static_cast<std::uint32_t>(group));
        if (!member) return std::nullopt;
        return static_cast<pid_t>(*member);
      },
  };
}

LeaderCache::LeaderCache(std::optional<pty::FileDescriptor> terminal, Probe probe)
    : terminal_(std::move(terminal)), probe_(std::move(probe)) {}

LeaderInfo LeaderCache::read() const {
  LeaderInfo info;
  info.descriptor = terminal_ ? terminal_->raw() : -1;
  info.process_group = probe_.foreground_group(info.descriptor);
  // tcgetpgrp answers -1 on failure and 0 when no group is in the
  // foreground; neither names a process.
  if (info.process_group > 0) {
    pid_t source = info.process_group;
    info.executable = probe_.executable(source);
    // A leader that has ended leaves its group to the rest of the pipeline.
    if (!info.executable && probe_.group_member) {
      if (auto member = probe_.group_member(info.process_group)) {
        source = *member;
        info.executable = probe_.executable(source);
      }
    }
    info.working_directory = probe_.working_directory(source);
  }
  info.updated = probe_.now();
  info.refreshing = false;
  return info;
}

void LeaderCache::refresh() {
  // Read without the lock: a lookup meanwhile answers the stale record at
  // once instead of waiting on /proc.
  LeaderInfo fresh = read();
  std::lock_guard lock(mutex_);
  // A fetch that ran meanwhile and read later is kept.
  if (info_ && info_->updated > fresh.updated) {
    info_->refreshing = false;
    return;
  }
  info_ = std::move(fresh);
}

LeaderInfo LeaderCache::lookup(const std::shared_ptr<LeaderCache>& cache, CachePolicy policy) {
  std::lock_guard lock(cache->mutex_);
  if (policy == CachePolicy::AllowCached && cache->info_) {
    LeaderInfo& info = *cache->info_;
    const bool stale = cache->probe_.now() - info.updated > kMaxAge;
    if (stale && info.descriptor != -1 && !info.refreshing) {
      info.refreshing = true;
      LeaderRefreshQueue::shared().submit([cache] { cache->refresh(); });
    }
    return info;
  }
  cache->info_ = cache->read();
  return *cache->info_;
}

}  // namespace mux
