#pragma once

// The run state of a process, from the one-letter state of its stat record.

#include <string_view>

namespace process_info {

enum class ProcessRunStatus {
  Idle,
  Run,
  Sleep,
  Stop,
  Zombie,
  Tracing,
  Dead,
  Wakekill,
  Waking,
  Parked,
  LockBlocked,  // never reported on Linux
  Unknown,
};

// D Idle, R Run, S Sleep, T Stop, Z Zombie, t Tracing, X/x Dead, K Wakekill,
// W Waking, P Parked; anything else (I for idle kernel threads, more than one
// letter) is Unknown.
ProcessRunStatus run_status_from_state(std::string_view state);

// The variant's name: "Sleep", "Zombie", ...
std::string_view run_status_name(ProcessRunStatus status);

}  // namespace process_info
