// The bootstrap's panic hook: the log record with its backtrace, the
// previous hook, and uncaught exceptions.

#include "startup-env/panic-hook.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "startup-env/backtrace.h"
#include "test-support/capture-logger.h"

namespace startup_env {
namespace {

// A frame with a name of its own for the backtrace to show.
[[gnu::noinline]] std::string backtrace_from_a_named_frame() { return capture_backtrace(); }

// What the previous hook was given. The call count tells a hook that never ran from one that got
// an empty message.
struct Seen {
  int calls = 0;
  std::string message;
  bool static_message = false;
};

class PanicHookTest : public ::testing::Test {
 protected:
  // The capture logger is a single shared instance, so records of an earlier test would otherwise
  // be counted here.
  void SetUp() override { test_support::CaptureLogger::instance().clear(); }
  // One test switches logging off, and the level is global; without this the tests after it would
  // capture nothing.
  void TearDown() override { logging::set_max_level(logging::Level::Trace); }

  // The returned hook writes through this, so it may be called only while the fixture lives.
  // panic_hook gets it as the previous hook and calls it before returning.
  errors::PanicHook recording_hook() {
    return [this](const errors::PanicInfo& info) {
      ++seen_.calls;
      seen_.message = info.message;
      seen_.static_message = info.static_message;
    };
  }
  static std::vector<test_support::LogRecord> records() {
    return test_support::CaptureLogger::instance().records_for("env_bootstrap");
  }

  Seen seen_;
};

// The source file name can be found only if the test is built with debug information.
TEST(BacktraceTest, NamesTheCallersFrames) {
  const std::string text = backtrace_from_a_named_frame();
  EXPECT_NE(text.find("backtrace_from_a_named_frame"), std::string::npos) << text;
  EXPECT_NE(text.find("panic-hook-test.cpp"), std::string::npos) << text;
}

TEST_F(PanicHookTest, StaticMessageIsLoggedWithLocationAndBacktrace) {
  // Taken once and used for both the call and the expected text, so line and column agree wherever
  // the code moves.
  const auto here = std::source_location::current();
  panic_hook({"no scheduler installed", true, here}, recording_hook());
  const auto logged = records();
  // Stops the test if there is no record, since the checks below index into the list.
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].level, logging::Level::Error);
  const std::string head = std::string("panic at ") + here.file_name() + ":" +
                           std::to_string(here.line()) + ":" + std::to_string(here.column()) +
                           " - no scheduler installed\n";
  EXPECT_TRUE(logged[0].message.starts_with(head)) << logged[0].message;
  // The frames start at the caller of the hook.
  EXPECT_NE(logged[0].message.find("\n   0: TestBody\n          at " + std::string(here.file_name())),
            std::string::npos)
      << logged[0].message;
  EXPECT_EQ(seen_.calls, 1);
  EXPECT_EQ(seen_.message, "no scheduler installed");
}

TEST_F(PanicHookTest, FormattedMessageIsLoggedAsUnknownButPassedOnWhole) {
  // Only a static message is written to the log; a formatted one appears there as "!?". The
  // previous hook still gets the full text along with the flag.
  panic_hook({"pane 7 vanished", false, std::source_location::current()}, recording_hook());
  const auto logged = records();
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].message.find(" - !?\n"), std::string::npos);
  EXPECT_EQ(seen_.message, "pane 7 vanished");
  EXPECT_FALSE(seen_.static_message);
}

TEST_F(PanicHookTest, LoggingSwitchedOffStillCallsThePreviousHook) {
  logging::set_max_level(logging::Level::Off);
  panic_hook({"quiet", true, std::source_location::current()}, recording_hook());
  EXPECT_TRUE(records().empty());
  EXPECT_EQ(seen_.calls, 1);
}

TEST(PanicHookDeathTest, UncaughtExceptionBecomesAPanicThatReachesThePreviousHook) {
  // In this style the child runs the test binary anew instead of going on from a bare fork, which
  // suits a statement that starts threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The statement runs in the child, so the installed hook doesn't stay behind in this process. An
  // exception that leaves a thread's function ends in std::terminate, and the pattern is matched
  // against the child's standard error.
  EXPECT_DEATH(
      {
        install_panic_hook();
        // Off the test's own thread, where nothing catches it.
        std::thread([] { throw std::runtime_error("boom"); }).join();
      },
      "panicked at .*\nuncaught exception: boom");
}

}  // namespace
}  // namespace startup_env
