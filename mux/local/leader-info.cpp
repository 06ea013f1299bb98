// Reading and caching the foreground process of a pane's terminal.

#include "mux/local/leader-info.h"

#include <unistd.h>

#include <system_error>
#include <thread>

#include "errors/panic.h"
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
  };
}

LeaderCache::LeaderCache(std::optional<pty::FileDescriptor> terminal, Probe probe)
    : terminal_(std::move(terminal)), probe_(std::move(probe)) {}

LeaderInfo LeaderCache::read_locked() {
  LeaderInfo info;
  info.descriptor = terminal_ ? terminal_->raw() : -1;
  info.process_group = probe_.foreground_group(info.descriptor);
  // tcgetpgrp answers -1 on failure and 0 when no group is in the
  // foreground; neither names a process.
  if (info.process_group > 0) {
    info.executable = probe_.executable(info.process_group);
    info.working_directory = probe_.working_directory(info.process_group);
  }
  info.updated = probe_.now();
  info.refreshing = false;
  return info;
}

LeaderInfo LeaderCache::lookup(const std::shared_ptr<LeaderCache>& cache, CachePolicy policy) {
  std::lock_guard lock(cache->mutex_);
  if (policy == CachePolicy::AllowCached && cache->info_) {
    LeaderInfo& info = *cache->info_;
    const bool stale = cache->probe_.now() - info.updated > kMaxAge;
    if (stale && info.descriptor != -1 && !info.refreshing) {
      info.refreshing = true;
      try {
        std::thread([cache] {
          std::lock_guard refresh_lock(cache->mutex_);
          cache->info_ = cache->read_locked();
        }).detach();
      } catch (const std::system_error&) {
        errors::panic("failed to spawn thread");
      }
    }
    return info;
  }
  cache->info_ = cache->read_locked();
  return *cache->info_;
}

}  // namespace mux
