#include "startup-env/ring-log.h"

#include <algorithm>
#include <utility>

namespace startup_env {

void LogRings::push(LogEntry entry) {
  if (entry.level == logging::Level::Off) return;
  auto index = static_cast<std::size_t>(entry.level) - 1;
  if (index >= rings_.size()) return;
  std::lock_guard lock(mutex_);
  auto& ring = rings_[index];
  if (ring.size() >= kEntriesPerLevel) ring.pop_front();
  ring.push_back(std::move(entry));
}

std::vector<LogEntry> LogRings::lines() const {
  std::vector<LogEntry> all;
  {
    std::lock_guard lock(mutex_);
    for (const auto& ring : rings_) all.insert(all.end(), ring.begin(), ring.end());
  }
  std::ranges::stable_sort(all);
  return all;
}

LogRings& log_rings() {
  // Never destroyed: threads that outlive main (or static destructors) may
  // still log, and must not find the rings gone.
  static LogRings& rings = *new LogRings;
  return rings;
}

std::vector<LogEntry> get_log_lines() { return log_rings().lines(); }

}  // namespace startup_env
