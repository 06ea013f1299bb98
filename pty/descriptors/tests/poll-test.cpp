// poll with an optional time-out: the millisecond conversion, ready counts
// with returned events, time-outs and the error text.

#include "pty/descriptors/poll.h"

#include <sys/resource.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "pty/descriptors/pipe.h"

namespace pty {
namespace {

using namespace std::chrono_literals;

TEST(PollTest, TimeoutBecomesWholeMilliseconds) {
  struct Case {
    std::optional<std::chrono::nanoseconds> timeout;
    int millis;
  };
  const Case cases[] = {
      {std::nullopt, -1}, {1999900us, 1999},  // 1.9999 s
      {500us, 0},         {0ns, 0},          {-5ms, 0}, {std::chrono::hours(24 * 365), INT_MAX},
      {3s, 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeout ? std::to_string(c.timeout->count()) + "ns" : "none");
    EXPECT_EQ(poll_timeout_millis(c.timeout), c.millis);
  }
}

TEST(PollTest, ReportsReadyEntriesAndTheirEvents) {
  auto ready = Pipe::create();
  auto idle = Pipe::create();
  ASSERT_TRUE(ready && idle);
  ASSERT_TRUE(ready->write.write("x").has_value());
  std::vector<pollfd> entries{{ready->read.raw(), POLLIN, 0}, {idle->read.raw(), POLLIN, 0}};
  auto count = poll(entries, std::nullopt);  // no time-out: returns because one is ready
  ASSERT_TRUE(count.has_value());
  EXPECT_EQ(*count, 1);
  EXPECT_EQ(entries[0].revents, POLLIN);
  EXPECT_EQ(entries[1].revents, 0);
}

TEST(PollTest, ShortTimeoutsReturnZero) {
  auto idle = Pipe::create();
  ASSERT_TRUE(idle.has_value());
  for (auto timeout : {std::chrono::nanoseconds(500us), std::chrono::nanoseconds(20ms)}) {
    pollfd entry{idle->read.raw(), POLLIN, 0};
    auto count = poll(std::span(&entry, 1), timeout);
    ASSERT_TRUE(count.has_value());
    EXPECT_EQ(*count, 0);
    EXPECT_EQ(entry.revents, 0);
  }
}

// More entries than the descriptor limit: poll(2) answers EINVAL.
[[noreturn]] void poll_beyond_the_limit() {
  const rlimit one{1, 1};
  ::setrlimit(RLIMIT_NOFILE, &one);
  std::vector<pollfd> entries(4, pollfd{-1, POLLIN, 0});
  auto count = poll(entries, 0ms);
  const bool ok =
      !count && count.error().to_string() == std::string("poll failed: ") + std::strerror(EINVAL);
  std::_Exit(ok ? 0 : 1);
}

// Run in a child so that this process keeps its limit.
TEST(PollTest, FailureCarriesTheOsError) {
  EXPECT_EXIT(poll_beyond_the_limit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace pty
