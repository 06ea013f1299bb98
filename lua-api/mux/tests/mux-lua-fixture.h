#pragma once

// A headless multiplexer for the tests of the Lua objects: an event loop as
// the main-thread scheduler, a Mux whose default domain is a local domain,
// panes running real programs on pseudo-terminals (each alone in a tab of a
// new window), and a Lua state on the same thread. Every wait is a wait on a
// condition with a generous limit; panes left at the end are removed.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "executor/event-loop/event-loop.h"
#include "executor/schedule/schedulers.h"
#include "executor/schedule/spawn.h"
#include "lua-api/corvane/lua-context.h"
#include "lua-api/mux/mux-pane.h"
#include "lua-support/lua-state.h"
#include "lua-support/main-thread.h"
#include "mux/domain/local-domain.h"
#include "mux/local/local-pane.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"
#include "test-support/lua-chunk.h"

namespace lua_api::testing {

class MuxLuaFixture : public ::testing::Test {
 protected:
  static constexpr std::string_view kPrompt = "prompt>";

  void SetUp() override {
    auto created = executor::EventLoop::create();
    ASSERT_TRUE(created.has_value());
    loop_ = std::move(*created);
    loop_->install_as_schedulers();
    lua_support::mark_lua_main_thread();
    local_ = std::make_shared<mux::LocalDomain>("local");
    mux_ = std::make_shared<mux::Mux>(local_);
    mux::Mux::set_mux(mux_);
    auto lua = lua_support::LuaState::create();
    ASSERT_TRUE(lua.has_value());
    lua_ = std::move(*lua);
  }
  void TearDown() override {
    lua_.reset();
    for (const auto& pane : mux_->iter_panes()) mux_->remove_pane(pane->pane_id());
    drain();
    mux::Mux::shutdown();
    mux_.reset();
    local_.reset();
    executor::set_schedulers([](executor::Runnable) {}, [](executor::Runnable) {});
    loop_.reset();
  }

  lua_State* L() const { return lua_->get(); }
  // Replaces the bare state with a full corvane context (require 'tondrel'
  // and the other built-in modules work there).
  void use_corvane_context() {
    auto made = make_lua_context("", LuaSearchDirs{"/h", {"/c"}, "/d"});
    ASSERT_TRUE(made) << made.error().to_string();
    lua_ = *made;
  }

  void drain() {
    while (loop_->run_one()) {
    }
  }
  bool run_until(const std::function<bool()>& done,
                 std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      loop_->turn(std::chrono::milliseconds(10));
    }
    return true;
  }
  template <class T>
  T run(executor::Task<T> task) {
    auto handle = executor::spawn(std::move(task));
    loop_->run_until(std::function<bool()>([&] { return handle.is_finished(); }));
    return handle.take();
  }

  // A pane running `argv` with the prompt kPrompt for shells, alone in a tab
  // of a new window.
  std::shared_ptr<mux::LocalPane> spawn(std::vector<std::string> argv,
                                        mux::TerminalSize size = {24, 80, 0, 0, 96},
                                        std::optional<std::string> cwd = std::nullopt) {
    auto command = pty::CommandBuilder::from_argv(argv);
    command.env("PS1", std::string(kPrompt) + " ");
    command.env("TERM", "xterm-256color");
    errors::Result<std::shared_ptr<mux::Tab>> tab = nullptr;
    {
      auto builder = mux_->new_empty_window();
      tab = run(local_->spawn(size, std::move(command), std::move(cwd), builder.window_id));
    }
    drain();
    EXPECT_TRUE(tab.has_value()) << (tab ? "" : tab.error().to_string());
    if (!tab) return nullptr;
    return std::dynamic_pointer_cast<mux::LocalPane>((*tab)->get_active_pane());
  }
  // A shell showing its prompt.
  std::shared_ptr<mux::LocalPane> spawn_shell(mux::TerminalSize size = {24, 80, 0, 0, 96}) {
    auto pane = spawn({"/bin/sh"}, size);
    EXPECT_TRUE(pane && screen_shows(*pane, kPrompt));
    return pane;
  }

  static std::string screen_text(const mux::LocalPane& pane) {
    std::string out;
    for (const std::string& row :
         pane.with_terminal([](term::Terminal& t) { return t.visible_text(); })) {
      out += row;
      out += '\n';
    }
    return out;
  }
  bool screen_shows(const mux::LocalPane& pane, std::string_view text) {
    return run_until([&] { return screen_text(pane).find(text) != std::string::npos; });
  }

  // Sets the global `name` to a MuxPane for `id`.
  void set_pane_global(mux::PaneId id, const char* name = "pane") {
    ASSERT_TRUE(push_mux_pane(L(), id).has_value());
    lua_setglobal(L(), name);
  }
  // The first result of `code` through tostring, or "error: {text}".
  std::string eval(std::string_view code) {
    lua_support::StackGuard guard(L());
    auto ran = test_support::run_lua_chunk(L(), code, 1);
    if (!ran) return "error: " + ran.error();
    std::size_t len = 0;
    const char* text = luaL_tolstring(L(), -1, &len);
    return std::string(text, len);
  }

  std::unique_ptr<executor::EventLoop> loop_;
  std::shared_ptr<mux::LocalDomain> local_;
  std::shared_ptr<mux::Mux> mux_;
  lua_support::LuaContext lua_;
};

}  // namespace lua_api::testing
