#pragma once

// The parts of /proc/<pid>/stat that a process snapshot needs. The command
// name sits in parentheses and may itself hold spaces and ")", so it runs
// from the first "(" to the last ")"; the fields after it are split at white
// space.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace process_info {

struct StatRecord {
  std::int32_t pid = 0;  // the pid that was asked for
  std::string name;
  std::string status;  // the state letter
  std::int32_t ppid = 0;
  std::uint64_t start_time = 0;  // clock ticks since boot
  std::int32_t process_group = 0;

  friend bool operator==(const StatRecord&, const StatRecord&) = default;
};

// Nothing when the text lacks the name's parentheses, a field, or a number
// that parses.
std::optional<StatRecord> parse_stat_record(std::int32_t pid, std::string_view text);

// Reads and parses /proc/<pid>/stat; nothing when the process is gone.
std::optional<StatRecord> read_stat_record(std::int32_t pid);

}  // namespace process_info
