// The state letters of stat records and the names of the statuses.

#include "process-info/process-run-status.h"

#include <gtest/gtest.h>

namespace process_info {
namespace {

TEST(ProcessRunStatusTest, StateLettersMapToStatuses) {
  struct Case {
    std::string_view state;
    ProcessRunStatus status;
    std::string_view name;
  };
  const Case cases[] = {
      {"D", ProcessRunStatus::Idle, "Idle"},         {"R", ProcessRunStatus::Run, "Run"},
      {"S", ProcessRunStatus::Sleep, "Sleep"},       {"T", ProcessRunStatus::Stop, "Stop"},
      {"Z", ProcessRunStatus::Zombie, "Zombie"},     {"t", ProcessRunStatus::Tracing, "Tracing"},
      {"X", ProcessRunStatus::Dead, "Dead"},         {"x", ProcessRunStatus::Dead, "Dead"},
      {"K", ProcessRunStatus::Wakekill, "Wakekill"}, {"W", ProcessRunStatus::Waking, "Waking"},
      {"P", ProcessRunStatus::Parked, "Parked"},     {"I", ProcessRunStatus::Unknown, "Unknown"},
      {"SS", ProcessRunStatus::Unknown, "Unknown"},  {"", ProcessRunStatus::Unknown, "Unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    EXPECT_EQ(run_status_from_state(c.state), c.status);
    EXPECT_EQ(run_status_name(c.status), c.name);
  }
  EXPECT_EQ(run_status_name(ProcessRunStatus::LockBlocked), "LockBlocked");
}

}  // namespace
}  // namespace process_info
