// The starting process's wait for the daemon's word on its start-up.

#include "mux-server/daemon/readiness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace mux_server {
namespace {

using ::testing::HasSubstr;
using namespace std::chrono_literals;

// A daemon whose start-up never ends (a start-up handler that waits) holds
// the pipe open and says nothing: the wait ends at its limit with status 1.
TEST(AwaitReadiness, ADaemonThatNeverSpeaksIsReportedOnceTheLimitHasPassed) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::testing::internal::CaptureStderr();
  const int status = await_readiness(ends[0], "/run/test/log", 200ms);
  const std::string err = ::testing::internal::GetCapturedStderr();
  ::close(ends[0]);
  ::close(ends[1]);
  EXPECT_EQ(status, 1);
  EXPECT_THAT(err, HasSubstr("the server has not finished its start-up after"));
  EXPECT_THAT(err, HasSubstr("see its log /run/test/log"));
}

TEST(AwaitReadiness, TheDaemonsWordDecides) {
  struct Case {
    const char* name;
    const char* said;
    int status;
    const char* err;
  };
  const Case cases[] = {
      {"ready", "ready\n", 0, ""},
      {"its error", "error\nerror binding to 127.0.0.1:1", 1, "error binding to 127.0.0.1:1\n"},
      {"an end without a word", "", 1, "the server ended during its start-up; see its log /l\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string said = c.said;
    ASSERT_EQ(::write(ends[1], said.data(), said.size()), static_cast<ssize_t>(said.size()));
    ::close(ends[1]);
    ::testing::internal::CaptureStderr();
    const int status = await_readiness(ends[0], "/l", 10s);
    const std::string err = ::testing::internal::GetCapturedStderr();
    ::close(ends[0]);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(err, c.err);
  }
}

}  // namespace
}  // namespace mux_server
