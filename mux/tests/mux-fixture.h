#pragma once

// A registry for one test: an event loop as the main-thread scheduler, a
// Mux installed with a test domain as its default, a subscriber that
// records every notification, and helpers that build windows and tabs of
// fake panes. Everything is released at the end of the test.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "executor/event-loop/event-loop.h"
#include "executor/schedule/schedulers.h"
#include "mux/options/mux-options.h"
#include "mux/registry/mux.h"
#include "mux/tab/tab.h"
#include "mux/tests/fake-pane.h"

namespace mux::testing {

class TestDomain : public Domain {
 public:
  explicit TestDomain(std::string name, bool detachable = false)
      : id_(alloc_domain_id()), name_(std::move(name)), detachable_(detachable) {}

  DomainId domain_id() const override { return id_; }
  std::string domain_name() const override { return name_; }
  bool detachable() const override { return detachable_; }
  errors::Result<void> detach() override {
    ++detaches;
    return {};
  }

  int detaches = 0;

 private:
  DomainId id_;
  std::string name_;
  bool detachable_;
};

// Notifications in arrival order, from any thread.
class Recorder {
 public:
  void add(const MuxNotification& n) {
    std::lock_guard lock(mutex_);
    seen_.push_back(n);
  }
  std::vector<MuxNotification> all() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  // The debug texts of those whose variant name is among `names` (all when empty).
  std::vector<std::string> texts(const std::vector<std::string>& names = {}) const {
    std::vector<std::string> out;
    for (const auto& n : all()) {
      if (names.empty() || std::find(names.begin(), names.end(), n.name()) != names.end()) {
        out.push_back(n.debug_string());
      }
    }
    return out;
  }
  int count(std::string_view name) const {
    int c = 0;
    for (const auto& n : all()) c += n.name() == name ? 1 : 0;
    return c;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    seen_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<MuxNotification> seen_;
};

class MuxFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    auto created = executor::EventLoop::create();
    ASSERT_TRUE(created.has_value());
    loop_ = std::move(*created);
    loop_->install_as_schedulers();
    domain_ = std::make_shared<TestDomain>("local");
    mux_ = std::make_shared<Mux>(domain_);
    Mux::set_mux(mux_);
    mux_->subscribe([recorder = recorder_](MuxNotification n) {
      recorder->add(n);
      return true;
    });
  }
  void TearDown() override {
    Mux::shutdown();
    mux_.reset();
    set_options_source({});
    executor::set_schedulers([](executor::Runnable) {}, [](executor::Runnable) {});
    loop_.reset();
  }

  void set_options(MuxOptions options) {
    set_options_source([options] { return options; });
  }

  // Runs queued main-thread tasks until none is left.
  void drain() {
    while (loop_->run_one()) {
    }
  }
  // Turns the loop until `done`, for at most `limit`; true when done.
  bool run_until(const std::function<bool()>& done,
                 std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      loop_->turn(std::chrono::milliseconds(10));
    }
    return true;
  }

  std::shared_ptr<FakePane> new_pane(DomainId domain) {
    auto pane = std::make_shared<FakePane>(alloc_pane_id(), domain);
    (void)pane->resize(TerminalSize{24, 80, 800, 480, 96});
    return pane;
  }
  std::shared_ptr<FakePane> new_pane() { return new_pane(domain_->domain_id()); }

  // A tab holding one new pane, filed with its pane.
  std::shared_ptr<Tab> new_tab(std::shared_ptr<Pane> pane = nullptr) {
    auto tab = std::make_shared<Tab>(TerminalSize{24, 80, 800, 480, 96});
    tab->assign_pane(pane ? pane : new_pane());
    EXPECT_TRUE(mux_->add_tab_and_active_pane(tab).has_value());
    return tab;
  }
  // A window with `tabs` one-pane tabs, announced, its activity released and
  // the prune that follows it run.
  WindowId new_window(std::size_t tabs, std::optional<std::string> workspace = std::nullopt) {
    WindowId id;
    {
      auto builder = mux_->new_empty_window(std::move(workspace));
      id = builder.window_id;
      for (std::size_t i = 0; i < tabs; ++i) {
        EXPECT_TRUE(mux_->add_tab_to_window(new_tab(), id).has_value());
      }
    }
    drain();
    return id;
  }

  std::unique_ptr<executor::EventLoop> loop_;
  std::shared_ptr<TestDomain> domain_;
  std::shared_ptr<Mux> mux_;
  std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
};

}  // namespace mux::testing
