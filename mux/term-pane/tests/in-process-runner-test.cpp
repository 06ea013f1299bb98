// The session runner: the new window or tab it shows while the function
// runs, what it leaves behind, the function's result and the failures of
// registration and of the function itself.

#include <gtest/gtest.h>

#include <atomic>
#include <semaphore>
#include <stdexcept>

#include "executor/schedule/spawn.h"
#include "mux/term-pane/in-process-runner.h"
#include "mux/term-pane/vantile-terminal-pane.h"
#include "mux/tests/mux-fixture.h"
#include "mux/tests/pane-screen.h"

namespace mux::testing {
namespace {

// Runs whole sessions against the fixture's Mux and checks the windows, tabs and panes while the
// caller's function is running and after it has ended. The function has a thread of its own, and
// the test waits for visible effects with run_until. A semaphore holds the function until the test
// has looked at its pane, so a test that uses showing() has to release it before calling finish(),
// or the run does not end.
constexpr TerminalSize kSize{24, 80, 800, 480, 96};

class InProcessRunnerTest : public MuxFixture {
 protected:
  using Function = std::function<errors::Result<std::string>(VantileTerminal&)>;

  executor::JoinHandle<errors::Result<std::string>> start(std::optional<WindowId> window,
                                                          Function function) {
    return executor::spawn(
        run_in_process_terminal<std::string>(kSize, window, nullptr, std::move(function)));
  }
  errors::Result<std::string> finish(executor::JoinHandle<errors::Result<std::string>>& handle) {
    EXPECT_TRUE(run_until([&] { return handle.is_finished(); }));
    return handle.take();
  }

  // A function that shows `text` and returns "done" once the test lets it.
  Function showing(std::string text) {
    // The text is copied because the lambda runs after showing() has returned; the captured
    // fixture must outlive the function's thread for the sake of release_.
    return [this, text](VantileTerminal& terminal) -> errors::Result<std::string> {
      const surface::Change changes[] = {surface::Change::text(text)};
      if (auto r = terminal.render(changes); !r) return std::unexpected(r.error().to_error());
      // Blocks the function's thread only, which keeps the pane in place while the test inspects
      // it.
      release_.acquire();
      return std::string("done");
    };
  }

  // The in-process pane the runner made, once it shows `text`.
  std::shared_ptr<Pane> pane_showing(const std::string& text) {
    std::shared_ptr<Pane> found;
    EXPECT_TRUE(run_until([&] {
      for (const auto& pane : mux_->iter_panes()) {
        // The type check passes over the fixture's other panes, and comparing the first row waits
        // until the text has come through the pipe and onto the pane's screen.
        if (dynamic_cast<const VantileTerminalPane*>(pane.get()) && visible_row(*pane, 0) == text) {
          found = pane;
        }
      }
      return found != nullptr;
    }));
    return found;
  }

  // Starts at zero, so the function waits until the test releases it.
  std::binary_semaphore release_{0};
};

TEST_F(InProcessRunnerTest, WithoutAWindowANewOneShowsThePaneAndGoesAfterwards) {
  auto handle = start(std::nullopt, showing("hello"));
  auto pane = pane_showing("hello");
  ASSERT_NE(pane, nullptr);
  auto location = mux_->resolve_pane_id(pane->pane_id());
  ASSERT_TRUE(location.has_value());
  {
    auto window = mux_->get_window(location->window_id);
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ((*window)->len(), 1u);
  }
  EXPECT_EQ(recorder_->count("WindowCreated"), 1);
  auto domain = mux_->get_domain(pane->domain_id());
  ASSERT_NE(domain, nullptr);
  EXPECT_EQ(domain->domain_name(), "VantileTerminalDomain");

  release_.release();
  EXPECT_EQ(finish(handle), "done");
  // The result arrives before the clean-up, which the runner spawns as a detached task, so the
  // window's end has to be waited for.
  EXPECT_TRUE(run_until([&] { return !mux_->get_window(location->window_id).has_value(); }));
  // The test's own pointer keeps the pane object alive; it is the registry that no longer knows
  // it.
  EXPECT_EQ(mux_->get_pane(pane->pane_id()), nullptr);
  EXPECT_NE(mux_->get_domain(domain->domain_id()), nullptr) << "the run's domain stays";
}

TEST_F(InProcessRunnerTest, InAGivenWindowANewActiveTabComesAndOnlyThePaneGoes) {
  const WindowId window = new_window(2);
  TabId first_tab;
  {
    auto guard = mux_->get_window_mut(window);
    (*guard)->set_active_without_saving(0);
    // The first tab is made active so that the run has a known tab to record as last active.
    first_tab = (*guard)->get_by_idx(0)->tab_id();
  }

  auto handle = start(window, showing("in a tab"));
  auto pane = pane_showing("in a tab");
  ASSERT_NE(pane, nullptr);
  {
    auto guard = mux_->get_window(window);
    EXPECT_EQ((*guard)->len(), 3u);
    // The window had tabs 0 and 1, so the run's tab is appended as 2 and becomes the active one.
    EXPECT_EQ((*guard)->get_active_idx(), 2u);
    EXPECT_EQ((*guard)->last_active(), first_tab);
    EXPECT_EQ((*guard)->get_active()->get_active_pane(), pane);
  }

  release_.release();
  EXPECT_EQ(finish(handle), "done");
  EXPECT_TRUE(run_until([&] { return mux_->get_pane(pane->pane_id()) == nullptr; }));
  // The tab is waited for separately, since an emptied tab goes only with the pruning that follows
  // the pane's removal.
  EXPECT_TRUE(run_until([&] {
    return mux_->get_window(window).has_value() && (*mux_->get_window(window))->len() == 2;
  }));
  EXPECT_TRUE(pane->is_dead());
}

TEST_F(InProcessRunnerTest, AnUnknownWindowFailsRegistrationAndTheFunctionNeverRuns) {
  std::atomic<bool> ran = false;
  // Capturing the flag by reference works because finish() waits for the run before the flag goes
  // out of scope.
  auto handle = start(WindowId{9999}, [&](VantileTerminal&) -> errors::Result<std::string> {
    ran = true;
    return std::string("ran");
  });
  auto result = finish(handle);
  ASSERT_FALSE(result.has_value());
  // The error comes from adding the tab to the window, a step that precedes the start of the
  // function's thread.
  EXPECT_EQ(result.error().to_string(), "no such window 9999");
  EXPECT_FALSE(ran);
}

TEST_F(InProcessRunnerTest, TheFunctionsFailureIsReturnedAndThePaneStillGoes) {
  struct Case {
    std::string name;
    Function function;
    std::string error;
  };
  // A returned error keeps its own text, while a thrown exception leaves the thread without a
  // result and its message "boom" is not passed on.
  const std::vector<Case> cases = {
      {"error",
       [](VantileTerminal&) -> errors::Result<std::string> { return errors::fail("no luck"); },
       "no luck"},
      {"throw",
       [](VantileTerminal&) -> errors::Result<std::string> { throw std::runtime_error("boom"); },
       "thread terminated without providing a result"},
  };
  for (const Case& c : cases) {
    // A fresh window for each case lets the count of one tab below show that this run's tab has
    // gone.
    const WindowId window = new_window(1);
    auto handle = start(window, c.function);
    auto result = finish(handle);
    ASSERT_FALSE(result.has_value()) << c.name;
    EXPECT_EQ(result.error().to_string(), c.error) << c.name;
    EXPECT_TRUE(run_until([&] { return (*mux_->get_window(window))->len() == 1; })) << c.name;
    // Looks through the whole registry, so an in-process pane left over anywhere would fail the
    // case.
    EXPECT_TRUE(run_until([&] {
      for (const auto& pane : mux_->iter_panes()) {
        if (dynamic_cast<const VantileTerminalPane*>(pane.get())) return false;
      }
      return true;
    })) << c.name;
  }
}

TEST_F(InProcessRunnerTest, AFunctionWaitingForInputEndsWhenItsPaneIsClosed) {
  const WindowId window = new_window(1);
  auto handle = start(window, [](VantileTerminal& terminal) -> errors::Result<std::string> {
    const surface::Change changes[] = {surface::Change::text("waiting")};
    if (auto r = terminal.render(changes); !r) return std::unexpected(r.error().to_error());
    // Without a time limit the wait can end only through an input event or a failure, and the test
    // sends no input.
    auto event = terminal.poll_input(std::nullopt);
    if (!event) return std::unexpected(event.error().to_error());
    return std::string("unexpected input");
  });
  auto pane = pane_showing("waiting");
  ASSERT_NE(pane, nullptr);
  auto location = mux_->resolve_pane_id(pane->pane_id());
  ASSERT_TRUE(location.has_value());
  const PaneId id = pane->pane_id();
  // Only the id is kept, so the test itself does not hold the pane alive when its tab is removed.
  pane.reset();
  // The tab goes while the function is still waiting; the run's own clean-up later finds no pane
  // under the id and does nothing.
  ASSERT_NE(mux_->remove_tab(location->tab_id), nullptr);

  auto result = finish(handle);
  ASSERT_FALSE(result.has_value());
  // The function passes on the error of poll_input, so this text shows that it was the closed
  // channel that ended the wait.
  EXPECT_EQ(result.error().to_string(), "receive from channel: receiving on a closed channel");
  EXPECT_EQ(mux_->get_pane(id), nullptr);
}

}  // namespace
}  // namespace mux::testing
