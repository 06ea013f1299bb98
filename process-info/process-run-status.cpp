#include "process-info/process-run-status.h"

namespace process_info {

ProcessRunStatus run_status_from_state(std::string_view state) {
  if (state.size() != 1) return ProcessRunStatus::Unknown;
  switch (state.front()) {
    case 'D':
      return ProcessRunStatus::Idle;
    case 'R':
      return ProcessRunStatus::Run;
    case 'S':
      return ProcessRunStatus::Sleep;
    case 'T':
      return ProcessRunStatus::Stop;
    case 'Z':
      return ProcessRunStatus::Zombie;
    case 't':
      return ProcessRunStatus::Tracing;
    case 'X':
    case 'x':
      return ProcessRunStatus::Dead;
    case 'K':
      return ProcessRunStatus::Wakekill;
    case 'W':
      return ProcessRunStatus::Waking;
    case 'P':
      return ProcessRunStatus::Parked;
    default:
      return ProcessRunStatus::Unknown;
  }
}

std::string_view run_status_name(ProcessRunStatus status) {
  switch (status) {
    case ProcessRunStatus::Idle:
      return "Idle";
    case ProcessRunStatus::Run:
      return "Run";
    case ProcessRunStatus::Sleep:
      return "Sleep";
    case ProcessRunStatus::Stop:
      return "Stop";
    case ProcessRunStatus::Zombie:
      return "Zombie";
    case ProcessRunStatus::Tracing:
      return "Tracing";
    case ProcessRunStatus::Dead:
      return "Dead";
    case ProcessRunStatus::Wakekill:
      return "Wakekill";
    case ProcessRunStatus::Waking:
      return "Waking";
    case ProcessRunStatus::Parked:
      return "Parked";
    case ProcessRunStatus::LockBlocked:
      return "LockBlocked";
    case ProcessRunStatus::Unknown:
      return "Unknown";
  }
  return "Unknown";
}

}  // namespace process_info
