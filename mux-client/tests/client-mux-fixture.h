#pragma once

// The local side of the client's tests against real servers: an event loop
// installed as the main thread, a registry with a local domain, a private
// runtime directory (XDG_RUNTIME_DIR), and a way to run a task there and
// wait for its result. Subclasses stop their peers between
// `detach_domain()` and `shutdown_mux()` in their TearDown.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "executor/event-loop/event-loop.h"
#include "executor/schedule/schedulers.h"
#include "executor/schedule/spawn.h"
#include "lua-support/main-thread.h"
#include "mux-client/domain/client-domain.h"
#include "mux-client/pane/client-pane.h"
#include "mux/domain/local-domain.h"
#include "test-support/scoped-environment.h"
#include "test-support/temp-dir.h"

namespace mux_client {

class ClientMuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::chmod(runtime_.path().c_str(), 0700);
    env_.set("XDG_RUNTIME_DIR", runtime_.path().string());
    env_.set("PS1", "$ ");
    auto created = executor::EventLoop::create();
    ASSERT_TRUE(created.has_value());
    loop_ = std::move(*created);
    loop_->install_as_schedulers();
    lua_support::mark_lua_main_thread();
    local_ = std::make_shared<mux::LocalDomain>("local");
    mux_ = std::make_shared<mux::Mux>(local_);
    mux::Mux::set_mux(mux_);
  }

  void TearDown() override {
    detach_domain();
    shutdown_mux();
  }

  // Detached first: a TLS end that vanished under an attached domain would
  // start a reconnection.
  void detach_domain() {
    if (domain_) domain_->perform_detach();
    domain_.reset();
    wait_until([] { return false; }, std::chrono::milliseconds(200));
  }

  void shutdown_mux() {
    if (!mux_) return;
    // Connection windows close once their runner has seen the close request.
    wait_until([&] { return mux_->iter_panes().empty(); }, std::chrono::seconds(10));
    for (const auto& p : mux_->iter_panes()) ADD_FAILURE() << "left: " << p->pane_id() << " " << p->get_title();
    wait_until([] { return false; }, std::chrono::milliseconds(50));
    mux::Mux::shutdown();
    mux_.reset();
    local_.reset();
    executor::set_schedulers([](executor::Runnable) {}, [](executor::Runnable) {});
    loop_.reset();
  }

  bool wait_until(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      loop_->turn(std::chrono::milliseconds(5));
    }
    return true;
  }

  template <class T>
  errors::Result<T> run(executor::Task<errors::Result<T>> task) {
    std::optional<errors::Result<T>> out;
    executor::spawn_into_main_thread(
        [](executor::Task<errors::Result<T>> t,
           std::optional<errors::Result<T>>* slot) -> executor::Task<void> {
          slot->emplace(co_await std::move(t));
        }(std::move(task), &out))
        .detach();
    EXPECT_TRUE(wait_until([&] { return out.has_value(); })) << "the task did not finish";
    if (!out) return errors::fail("did not finish");
    return std::move(*out);
  }

  std::vector<std::shared_ptr<ClientPane>> client_panes() const {
    std::vector<std::shared_ptr<ClientPane>> panes;
    for (const auto& pane : mux_->iter_panes()) {
      if (auto client = std::dynamic_pointer_cast<ClientPane>(pane)) panes.push_back(client);
    }
    return panes;
  }

  test_support::TempDir runtime_;
  test_support::ScopedEnvironment env_;
  std::unique_ptr<executor::EventLoop> loop_;
  std::shared_ptr<mux::Mux> mux_;
  std::shared_ptr<mux::LocalDomain> local_;
  std::shared_ptr<ClientDomain> domain_;
};

// The text of a row without the blanks at its end.
inline std::string trimmed(const surface::Line& line) {
  std::string text(line.as_str().view());
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace mux_client
