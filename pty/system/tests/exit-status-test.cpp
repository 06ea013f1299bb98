// Exit statuses from wait statuses, their texts and debug forms.

#include "pty/system/exit-status.h"

#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

namespace pty {
namespace {

TEST(ExitStatusTest, FromWaitStatus) {
  struct Case {
    const char* name;
    int wait_status;
    ExitStatus status;
    std::string text;
    bool success;
  };
  const Case cases[] = {
      {"exit 0", W_EXITCODE(0, 0), {0, std::nullopt}, "Success", true},
      {"exit 3", W_EXITCODE(3, 0), {3, std::nullopt}, "Exited with code 3", false},
      {"exit 255", W_EXITCODE(255, 0), {255, std::nullopt}, "Exited with code 255", false},
      {"SIGKILL", SIGKILL, {1, "Killed"}, "Terminated by Killed", false},
      {"SIGHUP", SIGHUP, {1, "Hangup"}, "Terminated by Hangup", false},
      {"stopped", W_STOPCODE(SIGSTOP), {1, std::nullopt}, "Exited with code 1", false},
      {"continued", 0xffff, {1, std::nullopt}, "Exited with code 1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ExitStatus status = ExitStatus::from_wait_status(c.wait_status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(status.to_string(), c.text);
    EXPECT_EQ(status.success(), c.success);
  }
}

TEST(ExitStatusTest, DebugForm) {
  EXPECT_EQ(ExitStatus::with_exit_code(2).debug_string(), "ExitStatus { code: 2, signal: None }");
  EXPECT_EQ((ExitStatus{1, "Killed"}).debug_string(),
            "ExitStatus { code: 1, signal: Some(\"Killed\") }");
}

}  // namespace
}  // namespace pty
