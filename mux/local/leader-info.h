#pragma once

// The cached answer to "which program is in the foreground of this pane,
// and where": the foreground process group of the pane's terminal, with the
// executable and working directory of its leader, or of the group's newest
// live member once the leader has ended (`true | sleep 8`). An answer
// younger than 300 ms may be reused; when a caller allows a cached answer and it is
// older, the old answer is returned at once and the record is read again on
// the refresh thread shared by all panes (leader-refresh-queue.h).
//
//   auto leader = std::make_shared<LeaderCache>(std::move(master_dup));
//   auto info = LeaderCache::lookup(leader, CachePolicy::AllowCached);

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "mux/pane/pane-types.h"
#include "pty/descriptors/file-descriptor.h"

namespace mux {

struct LeaderInfo {
  // The terminal's descriptor the record was read through; -1 without one.
  int descriptor = -1;
  pid_t process_group = 0;
  std::optional<std::string> executable;
  std::optional<std::string> working_directory;
  std::chrono::steady_clock::time_point updated;
  bool refreshing = false;
};

class LeaderCache {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kMaxAge{300};

  // How a record is read: the foreground group of the terminal behind the
  // descriptor, the executable and directory of a process, and another live
  // member of a group (none: the leader alone is asked).
  struct Probe {
    std::function<pid_t(int descriptor)> foreground_group;
    std::function<std::optional<std::string>(pid_t)> executable;
    std::function<std::optional<std::string>(pid_t)> working_directory;
    std::function<Clock::time_point()> now;
    std::function<std::optional<pid_t>(pid_t group)> group_member = {};
  };
  // tcgetpgrp and /proc, with the steady clock.
  static Probe system_probe();

  // `terminal` is the cache's own duplicate of the pane's terminal
  // descriptor (none: the pane has no descriptor).
  explicit LeaderCache(std::optional<pty::FileDescriptor> terminal, Probe probe = system_probe());

  // A copy of the record under the policy; the cache is shared with the
  // refresh it queues (a refresh thread that cannot be started is fatal,
  // "failed to spawn thread").
  static LeaderInfo lookup(const std::shared_ptr<LeaderCache>& cache, CachePolicy policy);

 private:
  // A fresh record; the descriptor and the probe never change, so no lock
  // is needed.
  LeaderInfo read() const;
  // Reads the record again and stores it.
  void refresh();

  std::mutex mutex_;
  std::optional<LeaderInfo> info_;
  const std::optional<pty::FileDescriptor> terminal_;
  const Probe probe_;
};

}  // namespace mux
