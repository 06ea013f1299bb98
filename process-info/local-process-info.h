#pragma once

// LocalProcessInfo: a snapshot of one process and, recursively, of all its
// descendants, read from /proc. A local pane uses it for the foreground
// program's name and path, its working directory and the process tree under
// the shell. Nothing is cached: every call reads /proc afresh, so callers
// take snapshots sparingly.
//
//   if (auto tree = process_info::LocalProcessInfo::with_root_pid(shell_pid)) {
//     for (const auto& [pid, child] : tree->children) ...
//   }

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dynamic-value/value.h"
#include "process-info/process-run-status.h"

namespace process_info {

struct LocalProcessInfo {
  std::uint32_t pid = 0;
  std::uint32_t ppid = 0;
  // The command name the kernel keeps (at most 15 bytes).
  std::string name;
  // The executable's path; empty when it cannot be read.
  std::string executable;
  std::vector<std::string> argv;
  // The working directory; empty when it cannot be read.
  std::string cwd;
  ProcessRunStatus status = ProcessRunStatus::Unknown;
  // Clock ticks since boot.
  std::uint64_t start_time = 0;
  std::map<std::uint32_t, LocalProcessInfo> children;

  // The process `pid` and all its descendants; nothing when it does not exist.
  static std::optional<LocalProcessInfo> with_root_pid(std::uint32_t pid);
  // The target of /proc/<pid>/cwd, nothing when it cannot be read.
  static std::optional<std::string> current_working_dir(std::uint32_t pid);
  // The target of /proc/<pid>/exe, nothing when it cannot be read.
  static std::optional<std::string> executable_path(std::uint32_t pid);
  // The live member of process group `group`, other than its leader, that
  // started last: the program a pipeline shows once its first command has
  // ended (`seq 1 1000 | less`). Nothing when there is none.
  static std::optional<std::uint32_t> newest_group_member(std::uint32_t group);

  // The file names of the executables of this process and its descendants
  // (invalid UTF-8 replaced); processes without an executable add nothing.
  std::set<std::string> executable_names() const;

  // An object with the keys pid, ppid, name, executable, argv, cwd, status,
  // start_time and children (keyed by pid).
  dynamic_value::Value to_dynamic() const;

  friend bool operator==(const LocalProcessInfo&, const LocalProcessInfo&) = default;
};

}  // namespace process_info
