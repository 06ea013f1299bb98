#pragma once

// Recent log records kept in memory: a ring of the newest 16 entries per
// level, shown by the GUI's debug overlay.

#include <array>
#include <chrono>
#include <compare>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "logging/log.h"

namespace startup_env {

struct LogEntry {
  std::chrono::system_clock::time_point then;  // when the record was kept
  std::chrono::seconds utc_offset{0};           // of local time at `then`
  logging::Level level = logging::Level::Error;
  std::string target;
  std::string msg;

  // By time, then level (error first), then target, then message; the
  // offset only describes `then` and takes no part.
  friend std::strong_ordering operator<=>(const LogEntry& a, const LogEntry& b) {
    if (auto c = a.then <=> b.then; c != 0) return c;
    if (auto c = a.level <=> b.level; c != 0) return c;
    if (auto c = a.target <=> b.target; c != 0) return c;
    return a.msg <=> b.msg;
  }
  friend bool operator==(const LogEntry& a, const LogEntry& b) { return (a <=> b) == 0; }
};

class LogRings {
 public:
  static constexpr std::size_t kEntriesPerLevel = 16;

  // Appends to the ring of the entry's level, dropping that ring's oldest
  // entry when it is full. Entries of level Off are not kept.
  void push(LogEntry entry);
  // Copies of every kept entry, in entry order (oldest first).
  std::vector<LogEntry> lines() const;

 private:
  mutable std::mutex mutex_;
  std::array<std::deque<LogEntry>, 5> rings_;  // error, warn, info, debug, trace
};

// The process's rings, created on first use.
LogRings& log_rings();

// Copies of all entries of the process's rings, oldest first.
std::vector<LogEntry> get_log_lines();

}  // namespace startup_env
