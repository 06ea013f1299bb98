// Connection windows in the registry, driven as the GUI drives them: a
// password prompt shows key glyphs and the countdown bar fills and ends in
// "(done)"; lead-in lines; cancelled prompts; answers kept out of the log;
// how the window closes; windows in a given window; reporting a failure.

#include <gtest/gtest.h>

#include "executor/schedule/spawn.h"
#include "mux/connect-ui/connection-ui.h"
#include "mux/connect-ui/tests/connection-window-fixture.h"
#include "test-support/capture-logger.h"
#include "test-support/log-level.h"

namespace mux::testing {
namespace {

using namespace std::chrono_literals;
using input_types::KeyCode;
using input_types::Modifiers;

// Drives connection windows from the outside: keys, pastes and resizes go in through the pane, and
// rows, cursor, registry and log records are read back. Requests that wait for the user run on
// worker threads, because the test thread has to keep turning the event loop for the window to
// appear and redraw. Countdown time comes from the fixture's fake clock and moves only when a test
// advances it. Screen changes arrive asynchronously, so a test first waits for a text to show and
// then reads the rows around it. Windows end by an explicit close, by the loss of their last
// requester, or by the removal of their pane.
std::string keys(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += "\U0001F511";
  return out;
}

TEST_F(ConnectionWindowTest, APasswordShowsKeysAndTheCountdownBarFillsThenReadsDone) {
  ConnectionUI ui = open_window();
  auto password = on_worker([ui] { return ui.password("Password: "); });
  auto pane = window_showing("Password:");
  ASSERT_NE(pane, nullptr);

  type(*pane, "abc");
  // Waiting for the three glyphs also makes sure that the keys were handled before the cursor is
  // read.
  EXPECT_TRUE(run_until([&] { return visible_row(*pane, 0) == "Password: " + keys(3); }))
      << visible_row(*pane, 0);
  // Column 6 of the input area, after the 10 columns of the prompt.
  EXPECT_EQ(cursor_cell(*pane), (std::pair<std::size_t, std::size_t>{10 + 6, 0}));
  press_enter(*pane);
  // The caller receives the typed characters, not the glyphs that stood for them on screen.
  EXPECT_EQ(result_of(password), "abc");

  auto slept = on_worker([ui] { return ui.sleep_with_reason("waiting", 2s); });
  ASSERT_NE(window_showing("waiting (2s)"), nullptr);
  const std::size_t row = row_starting(*pane, "waiting").value_or(0);
  // The fake clock has not moved yet, so none of the bar is filled.
  EXPECT_EQ(leading_reverse_cells(*pane, row), 0u);
  // The bar grows with the time: 80 columns over 2 seconds.
  struct Step {
    std::chrono::milliseconds advance;
    std::size_t filled;
  };
  // The advances add up: 500 ms of 2000 fill 20 of 80 columns, 1000 ms fill 40, and 1900 ms fill
  // 76.
  for (const Step& step : {Step{500ms, 20}, Step{500ms, 40}, Step{900ms, 76}}) {
    clock_.advance(step.advance);
    EXPECT_TRUE(run_until([&] { return leading_reverse_cells(*pane, row) == step.filled; }))
        << "wanted " << step.filled << ", shown " << leading_reverse_cells(*pane, row);
  }
  // With less than a second left the text changes to milliseconds: 2000 - 1900 = 100.
  EXPECT_EQ(visible_row(*pane, row), "waiting (100ms)");
  clock_.advance(100ms);
  EXPECT_TRUE(run_until([&] { return visible_row(*pane, row) == "waiting (done)"; }))
      << visible_row(*pane, row);
  EXPECT_EQ(leading_reverse_cells(*pane, row), 0u) << "the bar is gone";
  // The final line ends with a line break, so later output starts below it.
  EXPECT_EQ(cursor_cell(*pane).second, row + 1);
  EXPECT_TRUE(result_of(slept).has_value());

  ui.close();
  EXPECT_TRUE(no_window_left());
}

TEST_F(ConnectionWindowTest, LeadInLinesComeBeforeThePromptLine) {
  ConnectionUI ui = open_window();
  // Text up to the last line break is printed as plain rows; only the part after it becomes the
  // prompt of the line editor.
  auto answer = on_worker([ui] { return ui.input("The host key is new\nEnter [y/n]> "); });
  auto pane = window_showing("Enter [y/n]>");
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(visible_row(*pane, 0), "The host key is new");
  EXPECT_EQ(visible_row(*pane, 1), "Enter [y/n]>");
  type(*pane, "yes");
  EXPECT_TRUE(run_until([&] { return visible_row(*pane, 1) == "Enter [y/n]> yes"; }));
  press_enter(*pane);
  EXPECT_EQ(result_of(answer), "yes");
  ui.close();
}

TEST_F(ConnectionWindowTest, ControlCCancelsEitherPrompt) {
  struct Case {
    bool echo;
    std::string prompt;
    std::string error;
  };
  for (const Case& c : {Case{true, "Name: ", "prompt cancelled"},
                        Case{false, "Passphrase: ", "password entry was cancelled"}}) {
    ConnectionUI ui = open_window();
    auto answer =
        on_worker([ui, c] { return c.echo ? ui.input(c.prompt) : ui.password(c.prompt); });
    // Screen rows are read without their trailing blanks, so the prompt's final space has to go
    // from the text searched for.
    auto pane = window_showing(c.prompt.substr(0, c.prompt.size() - 1));
    ASSERT_NE(pane, nullptr);
    // Some input is already in the editor, which shows that cancelling gives an error and not the
    // partial answer.
    type(*pane, "zz");
    ASSERT_TRUE(pane->key_down(KeyCode::Char('c'), Modifiers::CTRL).has_value());
    auto result = result_of(answer);
    ASSERT_FALSE(result.has_value()) << c.prompt;
    EXPECT_EQ(result.error().to_string(), c.error);
    ui.close();
    // The next round searches the same registry, so this window has to be gone before another one
    // opens.
    EXPECT_TRUE(no_window_left());
  }
}

TEST_F(ConnectionWindowTest, TypedAndPastedAnswersNeverReachTheLog) {
  auto& logger = test_support::CaptureLogger::instance();
  // Trace lets the most detailed records through, so an answer written at any level would be
  // caught.
  test_support::LogLevelGuard everything(logging::Level::Trace);
  logger.clear();

  ConnectionUI ui = open_window();
  auto secret = on_worker([ui] { return ui.password("Password: "); });
  auto pane = window_showing("Password:");
  ASSERT_NE(pane, nullptr);
  type(*pane, "hunter2");
  press_enter(*pane);
  EXPECT_EQ(result_of(secret), "hunter2");

  auto pasted = on_worker([ui] { return ui.password("Token: "); });
  ASSERT_NE(window_showing("Token:"), nullptr);
  // A paste reaches the pane by another call than single keys do, so it is checked separately.
  ASSERT_TRUE(pane->send_paste("pa55w0rd").has_value());
  press_enter(*pane);
  EXPECT_EQ(result_of(pasted), "pa55w0rd");
  ui.close();
  // The records are read after the window has gone, so that those written while it closes are
  // included.
  EXPECT_TRUE(no_window_left());

  const auto records = logger.records();
  // Without any records the loop below would pass having checked nothing.
  EXPECT_FALSE(records.empty()) << "trace records were written";
  for (const auto& record : records) {
    EXPECT_EQ(record.message.find("hunter2"), std::string::npos) << record.message;
    EXPECT_EQ(record.message.find("pa55w0rd"), std::string::npos) << record.message;
  }
}

TEST_F(ConnectionWindowTest, RequestersGoneWithoutCloseLogsAndCountsDownFromTwoMinutes) {
  auto& logger = test_support::CaptureLogger::instance();
  logger.clear();
  {
    // Passing false keeps the close delay on. The handle is the only requester, and leaving this
    // block destroys it without a call to close().
    ConnectionUI ui = open_window(false);
    // The leading line break leaves row 0 empty, which is why the message is expected on row 1.
    ui.output_str("\r\nFailed: no route\n");
    ASSERT_NE(window_showing("Failed: no route"), nullptr);
  }
  // No fake time has passed, so the countdown still shows its full 120 seconds.
  auto pane = window_showing("(this window will close automatically) (120s)");
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(visible_row(*pane, 1), "Failed: no route");
  bool logged = false;
  // Looks for one matching record among those of this target, as other records may be there too.
  for (const auto& record : logger.records_for("mux::connui")) {
    logged |= record.level == logging::Level::Error &&
              record.message ==
                  "while running ConnectionUI loop: recv_timeout: receiving on a closed channel";
  }
  EXPECT_TRUE(logged);

  // Half of the 120 seconds leaves 60 on display; the second advance reaches the end and the
  // window closes.
  clock_.advance(60s);
  EXPECT_NE(window_showing("(this window will close automatically) (60s)"), nullptr);
  clock_.advance(60s);
  EXPECT_TRUE(no_window_left());
}

// The countdown took no key: a window whose connection had failed stayed
// for its two minutes whatever the user pressed.
TEST_F(ConnectionWindowTest, AKeyClosesTheWindowDuringItsCloseCountdown) {
  {
    ConnectionUI ui = open_window(false);
    ui.output_str("Failed: no route\n");
  }
  auto pane = window_showing("(this window will close automatically) (120s)");
  ASSERT_NE(pane, nullptr);
  // The failure takes row 0, and the hint about the key follows on the row below it.
  EXPECT_EQ(visible_row(*pane, 1), "Press a key to close this window");
  // A modifier alone, the start of a Control+PageUp, leaves it.
  ASSERT_TRUE(pane->key_down(KeyCode(KeyCode::Kind::LeftControl), Modifiers::CTRL).has_value());
  // Seeing 119 s after a one-second advance proves that the countdown still runs, so the modifier
  // key did not end it.
  clock_.advance(1s);
  EXPECT_NE(window_showing("(this window will close automatically) (119s)"), nullptr);

  // Only one second of fake time has passed, so it is this key and not the end of the countdown
  // that closes the window.
  ASSERT_TRUE(pane->key_down(KeyCode::Char(U'q'), Modifiers::NONE).has_value());
  pane.reset();
  EXPECT_TRUE(no_window_left());
}

TEST_F(ConnectionWindowTest, WithoutTheCloseDelayTheWindowGoesWhenItsRequestersGo) {
  {
    ConnectionUI ui = open_window(true);
    ui.output_str("shown\n");
    // The output has to be seen inside the block, because without a delay the window may vanish as
    // soon as the handle is gone.
    ASSERT_NE(window_showing("shown"), nullptr);
  }
  // The clock is never advanced here; a countdown would have kept the window open and failed this
  // check.
  EXPECT_TRUE(no_window_left());
}

TEST_F(ConnectionWindowTest, AfterCloseTheWindowGoesAndEveryRequestFails) {
  ConnectionUI ui = open_window();
  ui.title("tondrel-tty: Connecting...");
  ui.output_str("one\ntwo\n");
  auto pane = window_showing("two");
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(visible_row(*pane, 0), "one");
  EXPECT_TRUE(run_until([&] { return pane->get_title() == "tondrel-tty: Connecting..."; }));
  EXPECT_TRUE(ui.test_alive());

  ui.close();
  EXPECT_TRUE(no_window_left());
  // The pane leaving the registry and the window's own end are separate events. Requests sent
  // after both meet a closed channel, which gives the exact errors expected below.
  EXPECT_TRUE(run_until([&] { return !ui.test_alive(); }));
  auto asked = ui.input("anyone?");
  ASSERT_FALSE(asked.has_value());
  EXPECT_EQ(asked.error().to_string(), "send to ConnectionUI failed: sending on a closed channel");
  auto slept = ui.sleep_with_reason("nap", 1s);
  ASSERT_FALSE(slept.has_value());
  EXPECT_EQ(slept.error().to_string(), "send to ConnectionUI failed: sending on a closed channel");
  ui.output_str("dropped");  // quietly
}

TEST_F(ConnectionWindowTest, InAGivenWindowItIsATabThatGoesAlone) {
  const WindowId window = new_window(1);
  ConnectionUI ui = ConnectionUI::create(window, {24, 80, 0, 0, 0}, true);
  ui.output_str("in a tab\n");
  auto pane = window_showing("in a tab");
  ASSERT_NE(pane, nullptr);
  auto location = mux_->resolve_pane_id(pane->pane_id());
  ASSERT_TRUE(location.has_value());
  EXPECT_EQ(location->window_id, window);
  // The window already had one tab, and the connection adds a second.
  EXPECT_EQ((*mux_->get_window(window))->len(), 2u);

  ui.close();
  EXPECT_TRUE(no_window_left());
  // Back to one tab: closing the connection leaves the given window and its first tab in place.
  EXPECT_TRUE(run_until([&] { return (*mux_->get_window(window))->len() == 1; }));
}

TEST_F(ConnectionWindowTest, ClosingThePaneEndsTheWindowAndItsWaitingPrompt) {
  ConnectionUI ui = open_window();
  auto answer = on_worker([ui] { return ui.input("Name: "); });
  auto pane = window_showing("Name:");
  ASSERT_NE(pane, nullptr);
  auto location = mux_->resolve_pane_id(pane->pane_id());
  ASSERT_TRUE(location.has_value());
  // Gives up the test's own reference first, so that it does not keep the pane alive past its
  // removal.
  pane.reset();
  ASSERT_NE(mux_->remove_tab(location->tab_id), nullptr);  // the user closes the tab

  // The editor fails on the closed input (or on the closed pipe as it
  // tidies up), and the window ends.
  EXPECT_FALSE(result_of(answer).has_value());
  // Nobody called close(); losing the pane is enough to end the window.
  EXPECT_TRUE(run_until([&] { return !ui.test_alive(); }));
}

TEST_F(ConnectionWindowTest, AWaitForAKeyShowsItsPromptAndEndsAtAnyKeyOnly) {
  ConnectionUI ui = open_window();
  auto pressed = on_worker([ui] { return ui.wait_for_key("gone\nPress a key"); });
  auto pane = window_showing("Press a key");
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(visible_row(*pane, 0), "gone");
  ASSERT_TRUE(pane->resize({30, 100, 0, 0, 0}).has_value());
  // The condition is never true, so this turns the loop for the full 100 ms and gives a wait that
  // ended wrongly time to show it.
  run_until([] { return false; }, std::chrono::milliseconds(100));
  // A zero timeout only polls: timeout means that the worker is still blocked in its wait.
  EXPECT_EQ(pressed.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
      << "a resize ended the wait";
  // The Control of a Control+PageUp comes to the pane alone.
  for (const auto kind : {input_types::KeyCode::Kind::LeftControl, input_types::KeyCode::Kind::Shift}) {
    ASSERT_TRUE(pane->key_down(input_types::KeyCode(kind), input_types::Modifiers::CTRL).has_value());
  }
  run_until([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(pressed.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
      << "a modifier key alone ended the wait";

  ASSERT_TRUE(
      pane->key_down(input_types::KeyCode::Char(U'q'), input_types::Modifiers::NONE).has_value());
  auto result = result_of(pressed);
  // The message after << is evaluated only when the check fails, so error() is not called on a
  // successful result.
  EXPECT_TRUE(result.has_value()) << result.error().to_string();
  ui.close();
  EXPECT_TRUE(no_window_left());

  // Closed by the user instead: the wait fails rather than hangs.
  ConnectionUI second = open_window();
  // The worker has its own copy of the handle, so removing the tab, and not the loss of a
  // requester, is what ends this wait.
  auto abandoned = on_worker([second] { return second.wait_for_key("Press a key"); });
  auto other = window_showing("Press a key");
  ASSERT_NE(other, nullptr);
  auto location = mux_->resolve_pane_id(other->pane_id());
  ASSERT_TRUE(location.has_value());
  other.reset();
  ASSERT_NE(mux_->remove_tab(location->tab_id), nullptr);
  EXPECT_FALSE(result_of(abandoned).has_value());
}

TEST_F(ConnectionWindowTest, RunAndLogErrorShowsAndLogsTheFailureReport) {
  auto& logger = test_support::CaptureLogger::instance();
  logger.clear();
  ConnectionUI ui = open_window();

  auto fine = ui.run_and_log_error([]() -> errors::Result<int> { return 7; });
  // Success hands the value through; the count of one record further down shows that it logged
  // nothing.
  EXPECT_EQ(fine, 7);
  auto failed = ui.run_and_log_error([]() -> errors::Result<int> {
    // Added context becomes the outer message and the original error its cause.
    return std::unexpected(errors::Error("connection refused").add_context("while connecting"));
  });
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().to_string(), "while connecting: connection refused");

  auto pane = window_showing("Failed: while connecting");
  ASSERT_NE(pane, nullptr);
  // The report is printed over several rows, so the later ones are waited for and not assumed to
  // be there along with the first.
  EXPECT_TRUE(run_until([&] { return visible_row(*pane, 3) == "Caused by:"; }));
  EXPECT_EQ(visible_row(*pane, 4), "    connection refused");
  const auto records = logger.records_for("mux::connui");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, logging::Level::Error);
  // The log gets the whole chain on one line, whereas the window puts the cause on a row of its
  // own.
  EXPECT_EQ(records[0].message, "Failed: while connecting: connection refused");
  ui.close();
}

// A connection that nothing answered was told by the step that connected,
// then again by the attach around it: a failure is told once, unless the
// window said something else since.
TEST_F(ConnectionWindowTest, AFailureIsToldOnceThoughEachStepOnTheWayOutReportsIt) {
  auto& logger = test_support::CaptureLogger::instance();
  logger.clear();
  ConnectionUI ui = open_window();
  const errors::Error refused = errors::Error("connect: refused").add_context("connecting to host");
  auto step = [&refused]() -> errors::Result<void> { return std::unexpected(refused); };
  // The inner call reports the failure first; the outer call then gets the same failure with
  // "attaching" added around it.
  auto attach = [&]() -> errors::Result<void> {
    auto connected = ui.run_and_log_error(step);
    if (!connected) return std::unexpected(std::move(connected.error()).add_context("attaching"));
    return {};
  };
  ASSERT_FALSE(ui.run_and_log_error(attach).has_value());
  // Nothing was printed since the first report, so this repeat stays silent too.
  ASSERT_FALSE(ui.run_and_log_error(step).has_value());
  // Other output in between makes the same failure worth telling again.
  ui.output_str("retrying\n");
  ASSERT_FALSE(ui.run_and_log_error(step).has_value());
  // The root cause has the same text, but the context names another host, so it counts as a new
  // failure.
  ASSERT_FALSE(ui.run_and_log_error([]() -> errors::Result<void> {
                   return std::unexpected(errors::Error("connect: refused").add_context("connecting to other"));
                 }).has_value());

  // This failure is reported last, so once it shows, the earlier rows can be collected.
  auto pane = window_showing("Failed: connecting to other");
  ASSERT_NE(pane, nullptr);
  std::vector<std::string> failures;
  for (const std::string& row : visible_rows(*pane)) {
    if (row.starts_with("Failed: ") || row == "retrying") failures.push_back(row);
  }
  EXPECT_EQ(failures, (std::vector<std::string>{"Failed: connecting to host", "retrying",
                                                "Failed: connecting to host", "Failed: connecting to other"}));
  // Five reports were attempted: two through attach, two by step alone and one for the other host.
  // The log leaves out the same two repeats as the window.
  EXPECT_EQ(logger.records_for("mux::connui").size(), 3u);
  ui.close();
}

executor::Task<errors::Result<int>> attach_step(bool succeed) {
  if (succeed) co_return 3;
  co_return errors::fail("no such domain");
}

TEST_F(ConnectionWindowTest, RunAndReportDoesTheSameForAsynchronousWork) {
  auto& logger = test_support::CaptureLogger::instance();
  logger.clear();
  ConnectionUI ui = open_window();
  // Success runs first, so the single record found at the end must come from the failing round.
  for (bool succeed : {true, false}) {
    auto handle = executor::spawn(ui.run_and_report(attach_step(succeed)));
    // The spawned work advances while the loop turns, and its result is taken only once it has
    // finished.
    ASSERT_TRUE(run_until([&] { return handle.is_finished(); }));
    auto result = handle.take();
    EXPECT_EQ(result.has_value(), succeed);
  }
  ASSERT_NE(window_showing("Failed: no such domain"), nullptr);
  const auto records = logger.records_for("mux::connui");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].message, "Failed: no such domain");
  ui.close();
}

}  // namespace
}  // namespace mux::testing
