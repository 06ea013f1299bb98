#pragma once

// A test fixture whose event loop is the process's main-thread scheduler for
// the duration of one test; afterwards both schedulers drop what they get.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

#include "executor/event-loop/event-loop.h"
#include "executor/schedule/schedulers.h"

namespace executor::testing {

class LoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto created = EventLoop::create();
    ASSERT_TRUE(created.has_value());
    loop_ = std::move(*created);
    loop_->install_as_schedulers();
  }
  void TearDown() override {
    set_schedulers([](Runnable) {}, [](Runnable) {});
    loop_.reset();
  }

  // Turns the loop until `done`; a test whose event never comes fails here,
  // naming it, instead of hanging until the harness kills it.
  void await(const std::function<bool()>& done, std::string_view what) {
    if (!loop_->run_until(done, kDeadline)) {
      FAIL() << "timed out after " << kDeadline.count() << " s waiting for " << what;
    }
  }

  template <class Handle>
  void run_until_finished(const Handle& handle) {
    await([&] { return handle.is_finished(); }, "the task to finish");
  }

  // Generous: the suite runs beside whole builds.
  static constexpr std::chrono::seconds kDeadline{60};

  std::unique_ptr<EventLoop> loop_;
};

// Sets a flag when destroyed; kept in a task frame to see the frame go.
struct DropFlag {
  std::shared_ptr<bool> dropped;
  explicit DropFlag(std::shared_ptr<bool> flag) : dropped(std::move(flag)) {}
  DropFlag(DropFlag&& other) noexcept : dropped(std::move(other.dropped)) {}
  ~DropFlag() {
    if (dropped) *dropped = true;
  }
};

}  // namespace executor::testing
