#pragma once

// A registry with a local domain for the tests of local panes: programs run
// on real pseudo-terminals, the test thread is the main thread (for the
// registry and for Lua), and every wait is a wait on a condition with a
// generous limit. Panes left at the end are removed, which ends their
// programs.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "executor/schedule/spawn.h"
#include "lua-support/main-thread.h"
#include "mux/domain/local-domain.h"
#include "mux/local/local-options.h"
#include "mux/local/local-pane.h"
#include "mux/tests/mux-fixture.h"

namespace mux::testing {

class LocalPaneFixture : public MuxFixture {
 protected:
  // The prompt of shells started by `spawn`, as the screen shows it.
  static constexpr std::string_view kPrompt = "prompt>";

  void SetUp() override {
    MuxFixture::SetUp();
    lua_support::mark_lua_main_thread();
    local_ = std::make_shared<LocalDomain>("local-test");
    mux_->add_domain(local_);
  }
  void TearDown() override {
    for (const auto& pane : mux_->iter_panes()) mux_->remove_pane(pane->pane_id());
    drain();
    set_local_options_source({});
    MuxFixture::TearDown();
  }

  void set_local_options(LocalOptions options) {
    set_local_options_source([options] { return options; });
  }

  template <class T>
  T run(executor::Task<T> task) {
    auto handle = executor::spawn(std::move(task));
    loop_->run_until(std::function<bool()>([&] { return handle.is_finished(); }));
    return handle.take();
  }

  // A pane running `argv` (none: the default program), alone in a tab of a
  // new window.
  std::shared_ptr<LocalPane> spawn(std::optional<std::vector<std::string>> argv,
                                   TerminalSize size = TerminalSize{24, 80, 0, 0, 96}) {
    std::optional<pty::CommandBuilder> command;
    if (argv) {
      command = pty::CommandBuilder::from_argv(*argv);
      command->env("PS1", std::string(kPrompt) + " ");
    }
    WindowId window;
    errors::Result<std::shared_ptr<Tab>> tab = nullptr;
    {
      auto builder = mux_->new_empty_window();
      window = builder.window_id;
      tab = run(local_->spawn(size, std::move(command), std::nullopt, window));
    }
    drain();
    EXPECT_TRUE(tab.has_value()) << (tab ? "" : tab.error().to_string());
    if (!tab) return nullptr;
    return std::dynamic_pointer_cast<LocalPane>((*tab)->get_active_pane());
  }

  // The visible rows of the pane, joined with line feeds.
  static std::string screen_text(const LocalPane& pane) {
    std::string out;
    for (const std::string& row : pane.with_terminal([](term::Terminal& t) { return t.visible_text(); })) {
      out += row;
      out += '\n';
    }
    return out;
  }

  bool screen_shows(const LocalPane& pane, std::string_view text,
                    std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    return run_until([&] { return screen_text(pane).find(text) != std::string::npos; }, limit);
  }

  std::shared_ptr<LocalDomain> local_;
};

}  // namespace mux::testing
