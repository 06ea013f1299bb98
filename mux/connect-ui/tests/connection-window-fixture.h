#pragma once

// A registry with its event loop for tests of connection windows: requests
// that block run on worker threads while the test turns the loop, keys are
// typed into the window's pane through the Pane interface, and the pane's
// rows are read as the GUI would read them.

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mux/connect-ui/connection-ui.h"
#include "mux/connect-ui/tests/fake-clock.h"
#include "mux/term-pane/in-process-runner.h"
#include "mux/term-pane/vantile-terminal-pane.h"
#include "mux/tests/mux-fixture.h"
#include "mux/tests/pane-screen.h"

namespace mux::testing {

class ConnectionWindowTest : public MuxFixture {
 protected:
  // A window's thread ends once its pane leaves the registry; its run then
  // finishes on this loop, which turns until no run is left.
  void TearDown() override {
    for (const auto& pane : mux_->iter_panes()) {
      if (dynamic_cast<const VantileTerminalPane*>(pane.get())) mux_->remove_pane(pane->pane_id());
    }
    EXPECT_TRUE(run_until([] { return active_in_process_runs() == 0; }))
        << active_in_process_runs() << " in-process runs are still going";
    MuxFixture::TearDown();
  }

  // A new window without the close delay, on the fake clock.
  ConnectionUI open_window(bool disable_close_delay = true) {
    ConnectionUIParams params;
    params.disable_close_delay = disable_close_delay;
    params.clock = clock_.clock();
    return ConnectionUI::with_params(std::move(params));
  }

  // Runs `work` on a worker thread. The fixture keeps the thread until after
  // the registry is torn down, which ends any prompt it still waits for.
  template <class F>
  auto on_worker(F work) {
    auto future = std::async(std::launch::async, std::move(work)).share();
    workers_.push_back(std::make_shared<decltype(future)>(future));
    return future;
  }
  // Turns the loop until the worker's result is in, then returns it.
  template <class T>
  T result_of(const std::shared_future<T>& future) {
    const bool ready = run_until(
        [&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    EXPECT_TRUE(ready) << "the worker is still waiting";
    return ready ? future.get() : T{};
  }

  // The in-process pane one of whose rows contains `text`, once there is one.
  std::shared_ptr<Pane> window_showing(const std::string& text) {
    std::shared_ptr<Pane> found;
    EXPECT_TRUE(run_until([&] {
      found = find_showing(text);
      return found != nullptr;
    })) << "no window shows \""
        << text << "\"";
    return found;
  }
  std::shared_ptr<Pane> find_showing(const std::string& text) {
    for (const auto& pane : mux_->iter_panes()) {
      if (!dynamic_cast<const VantileTerminalPane*>(pane.get())) continue;
      for (const std::string& row : visible_rows(*pane)) {
        if (row.find(text) != std::string::npos) return pane;
      }
    }
    return nullptr;
  }
  // The first row of the pane that starts with `prefix`, or none.
  static std::optional<std::size_t> row_starting(const Pane& pane, const std::string& prefix) {
    auto rows = visible_rows(pane);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].rfind(prefix, 0) == 0) return i;
    }
    return std::nullopt;
  }

  void type(const Pane& pane, std::string_view text) {
    for (char c : text) {
      ASSERT_TRUE(pane.key_down(input_types::KeyCode::Char(static_cast<unsigned char>(c)),
                                input_types::Modifiers::NONE)
                      .has_value());
    }
  }
  void press_enter(const Pane& pane) {
    ASSERT_TRUE(pane.key_down(input_types::KeyCode::Char(input_types::KeyCode::kEnter),
                              input_types::Modifiers::NONE)
                    .has_value());
  }
  // The window is gone once no in-process pane is left in the registry.
  bool no_window_left() {
    return run_until([&] {
      for (const auto& pane : mux_->iter_panes()) {
        if (dynamic_cast<const VantileTerminalPane*>(pane.get())) return false;
      }
      return true;
    });
  }

  FakeClock clock_;

 private:
  std::vector<std::shared_ptr<void>> workers_;
};

}  // namespace mux::testing
