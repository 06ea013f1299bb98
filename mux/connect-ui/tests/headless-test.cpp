// The headless connection UI: output goes to the log, prompts fail, sleeps
// are logged and waited, and a close ends it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mux/connect-ui/connection-ui.h"
#include "mux/connect-ui/ui-loop.h"
#include "test-support/capture-logger.h"
#include "test-support/eventually.h"
#include "test-support/log-level.h"

namespace mux {
namespace {

using namespace std::chrono_literals;

// Looks through the records captured for the connection UI's log target and compares the whole
// message. The logger is shared by the tests, so a test clears it first; otherwise a record left
// by an earlier test could match.
bool logged(logging::Level level, const std::string& message) {
  for (const auto& record : test_support::CaptureLogger::instance().records_for("mux::connui")) {
    if (record.level == level && record.message == message) return true;
  }
  return false;
}

TEST(HeadlessConnectionUITest, OutputIsLoggedAndPromptsFail) {
  auto& logger = test_support::CaptureLogger::instance();
  // The output is put into words and logged only when the trace level is enabled, so the level has
  // to be raised before the UI gets any output.
  test_support::LogLevelGuard everything(logging::Level::Trace);
  logger.clear();
  ConnectionUI ui = ConnectionUI::new_headless();
  ui.output_str("hello\n");
  for (bool echo : {true, false}) {
    auto answer = echo ? ui.input("Name: ") : ui.password("Password: ");
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error().to_string(), "Input requested from headless context");
  }
  // The requests are handled in order, so the output was logged before.
  EXPECT_TRUE(logged(logging::Level::Trace,
                     "Output: [" + surface::Change::text("hello\r\n").debug_string() + "]"));
  ui.close();
}

TEST(HeadlessConnectionUITest, ASleepIsLoggedAndWaited) {
  auto& logger = test_support::CaptureLogger::instance();
  logger.clear();
  ConnectionUI ui = ConnectionUI::new_headless();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(ui.sleep_with_reason("client disconnected; will reconnect", 20ms).has_value());
  // The sleep is answered after the wait is over, so the call itself must take at least the 20 ms.
  // This runs on the real clock, and only a lower bound is checked because a busy machine may take
  // longer.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);
  EXPECT_TRUE(
      logged(logging::Level::Error, "client disconnected; will reconnect (sleeping for 20ms)"));
  ui.close();
}

TEST(HeadlessConnectionUITest, AfterCloseRequestsFailAndNoneWaitsForEver) {
  ConnectionUI ui = ConnectionUI::new_headless();
  ui.close();
  // Sent before or after the close is handled: refused, or dropped unanswered.
  auto answer = ui.input("still there?");
  ASSERT_FALSE(answer.has_value());
  const std::string error = answer.error().to_string();
  // The first text comes from a send that finds the channel already closed. The second comes from
  // a request that was queued and then destroyed without an answer.
  EXPECT_TRUE(error == "send to ConnectionUI failed: sending on a closed channel" ||
              error == "the connection window closed before answering")
      << error;
  // The failed answer doesn't prove that the thread has finished, so its end is polled for.
  EXPECT_TRUE(test_support::eventually([&] { return !ui.test_alive(); }))
      << "the connection window's thread was still running after the close";
}

TEST(HeadlessConnectionUITest, DurationsAreWrittenWithTheirLargestUnit) {
  struct Case {
    std::chrono::nanoseconds duration;
    std::string text;
  };
  // Nothing is rounded here, unlike in the countdown's text: 1500ms reads "1.5s". Trailing zeros
  // are dropped but leading ones are kept, so 1001ms reads "1.001s".
  const std::vector<Case> cases = {
      {120s, "120s"}, {1500ms, "1.5s"}, {250ms, "250ms"},   {1250ns, "1.25µs"},
      {7ns, "7ns"},   {0ns, "0ns"},     {1001ms, "1.001s"},
  };
  for (const Case& c : cases) EXPECT_EQ(duration_text(c.duration), c.text);
}

}  // namespace
}  // namespace mux
