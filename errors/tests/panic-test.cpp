// Panics: the hook sees the message, whether it was a fixed text and the
// caller's location, and the process stops.

#include "errors/panic.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace errors {
namespace {

// Runs in the dying child only: reports what the hook saw on standard error.
void report_to_stderr(const PanicInfo& info) {
  std::fprintf(stderr, "hook: %.*s static=%d line=%u file=%s\n", static_cast<int>(info.message.size()),
               info.message.data(), info.static_message ? 1 : 0,
               static_cast<unsigned>(info.location.line()), info.location.file_name());
}

TEST(PanicDeathTest, DefaultHookPrintsLocationAndMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(panic("no scheduler installed"),
               "panicked at .*panic-test.cpp:[0-9]+:[0-9]+:\nno scheduler installed");
}

TEST(PanicDeathTest, HookSeesStaticAndFormattedMessages) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        set_panic_hook(report_to_stderr);
        panic("fixed");
      },
      "hook: fixed static=1 line=[0-9]+ file=.*panic-test.cpp");
  EXPECT_DEATH(
      {
        set_panic_hook(report_to_stderr);
        panicf("pane {} vanished", 7);
      },
      "hook: pane 7 vanished static=0 line=[0-9]+ file=.*panic-test.cpp");
}

TEST(PanicTest, TakingTheHookLeavesTheDefault) {
  set_panic_hook(report_to_stderr);
  PanicHook taken = take_panic_hook();
  ASSERT_TRUE(taken);
  PanicHook next = take_panic_hook();
  ASSERT_TRUE(next);  // the default
  EXPECT_EQ(next.target<void (*)(const PanicInfo&)>() != nullptr, true);
  EXPECT_EQ(*next.target<void (*)(const PanicInfo&)>(), &default_panic_hook);
}

}  // namespace
}  // namespace errors
