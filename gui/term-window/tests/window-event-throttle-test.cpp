// The per-name throttle of Lua window events, with an emitter that records
// its runs and can refuse to start one.

#include <gtest/gtest.h>

#include <vector>

#include "gui/term-window/window-event-throttle.h"
#include "test-support/capture-logger.h"

namespace gui::term_window {
namespace {

using State = WindowEventThrottle::State;

// Wires a throttle to an emitter that logs its calls. The lambda captures `this`, so a Runs has to
// stay where it was built. A call is recorded before `accept` is returned, so `started` counts
// refused attempts as well as accepted ones.
struct Runs {
  std::vector<std::pair<std::string, std::optional<mux::PaneId>>> started;
  bool accept = true;
  WindowEventThrottle throttle{[this](const std::string& name, std::optional<mux::PaneId> pane) {
    started.emplace_back(name, pane);
    return accept;
  }};
};

TEST(WindowEventThrottleTest, ABurstRunsOnceNowAndOnceAfter) {
  Runs r;
  for (int i = 0; i < 3; ++i) r.throttle.schedule("update-status", std::nullopt, true);
  ASSERT_EQ(r.started.size(), 1u);
  EXPECT_EQ(r.throttle.state("update-status"), State::Queued);

  // Finishing while Queued starts the waiting emission at once, so the name goes to Running, not
  // Idle. The second finish finds nothing waiting and starts no third run: three requests, two
  // runs.
  r.throttle.finish("update-status", true);
  EXPECT_EQ(r.started.size(), 2u);
  EXPECT_EQ(r.throttle.state("update-status"), State::Running);
  r.throttle.finish("update-status", true);
  EXPECT_EQ(r.throttle.state("update-status"), State::Idle);
  EXPECT_EQ(r.started.size(), 2u);
}

TEST(WindowEventThrottleTest, AWaitingEmissionForAnotherPaneIsKeptAndTheNewOneDropped) {
  auto& logs = test_support::CaptureLogger::instance();
  // The logger is one shared instance, so records left by earlier tests would spoil the count
  // below.
  logs.clear();
  Runs r;
  r.throttle.schedule("bell", 1, true);  // runs
  r.throttle.schedule("bell", 1, true);  // waits
  r.throttle.schedule("bell", 2, true);  // dropped
  EXPECT_EQ(r.throttle.queued_pane("bell"), std::optional<mux::PaneId>(1));
  const auto records = logs.records_for("tondrel_tty_gui::termwindow");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, logging::Level::Warn);
  EXPECT_EQ(records[0].message,
            "Cannot queue bell event for pane Some(2), as there is already an event queued for "
            "pane Some(1) in the same window");

  // The run that follows is for pane 1, which shows that the dropped request did not replace the
  // waiting pane.
  r.throttle.finish("bell", true);
  ASSERT_EQ(r.started.size(), 2u);
  EXPECT_EQ(r.started[1].second, std::optional<mux::PaneId>(1));
}

TEST(WindowEventThrottleTest, NothingHappensWithoutAWindowDrivingAPane) {
  Runs r;
  r.throttle.schedule("update-status", std::nullopt, false);
  EXPECT_TRUE(r.started.empty());
  EXPECT_EQ(r.throttle.state("update-status"), State::Idle);
}

TEST(WindowEventThrottleTest, FinishingWithoutRunsDropsTheWaitingEmission) {
  Runs r;
  // Finishing a name that was never scheduled is harmless: it stays Idle and the emitter is not
  // called.
  r.throttle.finish("never-seen", true);
  EXPECT_EQ(r.throttle.state("never-seen"), State::Idle);
  EXPECT_TRUE(r.started.empty());

  r.throttle.schedule("x", std::nullopt, true);
  r.throttle.schedule("x", std::nullopt, true);
  // With `run_queued` false the second request is thrown away, so the emitter has still been
  // called just once.
  r.throttle.finish("x", false);
  EXPECT_EQ(r.throttle.state("x"), State::Idle);
  EXPECT_EQ(r.started.size(), 1u);
}

TEST(WindowEventThrottleTest, AnEmissionThatStartsNoRunLeavesTheNameIdle) {
  Runs r;
  r.throttle.schedule("update-status", 4, true);
  r.throttle.schedule("update-status", 4, true);
  // The waiting emission's pane is gone: nothing runs, and the name is free
  // for the next request instead of staying "running" for ever.
  r.accept = false;
  r.throttle.finish("update-status", true);
  EXPECT_EQ(r.throttle.state("update-status"), State::Idle);
  r.accept = true;
  r.throttle.schedule("update-status", std::nullopt, true);
  // Three calls: the first run, the refused emission, which is recorded too, and this new one.
  EXPECT_EQ(r.started.size(), 3u);
  EXPECT_EQ(r.throttle.state("update-status"), State::Running);
}

}  // namespace
}  // namespace gui::term_window
