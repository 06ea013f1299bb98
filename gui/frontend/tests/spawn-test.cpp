// Spawning from the GUI: the size of a spawn outside any window, and the
// requests that fail before anything is made.

#include "gui/frontend/spawn.h"

#include <gtest/gtest.h>

#include "executor/event-loop/event-loop.h"
#include "executor/schedule/schedulers.h"
#include "executor/schedule/spawn.h"
#include "mux/registry/mux.h"

namespace gui::frontend {
namespace {

// Pixels are cells times the cell size: 100 x 9 = 900 by 30 x 19 = 570. When measuring fails, the
// size comes out as for 8 by 16 cells, 800 by 480, and the spawn still gets a size. The dpi is
// truncated (144.7 gives 144), negative values give 0 and huge ones the largest 32-bit value.
TEST(SpawnSize, InitialCellsAtTheConfiguredOrDefaultDpi) {
  config::Config config;
  config.initial_rows = 30;
  config.initial_cols = 100;
  auto measured = [](const config::Config&, double) -> errors::Result<std::pair<double, double>> {
    return std::pair<double, double>{9, 19};
  };
  auto unmeasured = [](const config::Config&, double) -> errors::Result<std::pair<double, double>> {
    return errors::fail("no fonts");
  };
  const std::vector<std::tuple<std::optional<double>, CellSizeFn, mux::TerminalSize>> cases = {
      {std::nullopt, measured, {30, 100, 900, 570, 96}},
      {144.7, measured, {30, 100, 900, 570, 144}},
      {std::nullopt, unmeasured, {30, 100, 800, 480, 96}},
      {-5.0, unmeasured, {30, 100, 800, 480, 0}},
      {1e12, unmeasured, {30, 100, 800, 480, 4294967295u}},
  };
  for (const auto& [dpi, cell, expected] : cases) {
    config.dpi = dpi;
    // The 96 is used only when the configuration has no dpi; value_or(0) merely labels a failing
    // case.
    EXPECT_EQ(initial_spawn_size(config, 96, cell), expected) << dpi.value_or(0);
  }
}

class SpawnRefusals : public ::testing::Test {
 protected:
  void SetUp() override {
    auto loop = executor::EventLoop::create();
    ASSERT_TRUE(loop);
    loop_ = std::move(*loop);
    loop_->install_as_schedulers();
    mux::Mux::set_mux(std::make_shared<mux::Mux>());
  }
  void TearDown() override {
    mux::Mux::shutdown();
    executor::set_schedulers([](executor::Runnable) {}, [](executor::Runnable) {});
    loop_.reset();
  }

  // Runs the spawn to its end on the test's loop and turns the outcome into text. An unexpected
  // success then shows as a plain mismatch, and error() is read only when there is one.
  std::string failure_of(SpawnRequest request) {
    auto handle = executor::spawn(spawn_command_impl(std::move(request)));
    loop_->run_until([&] { return handle.is_finished(); });
    auto result = handle.take();
    return result ? std::string("success") : result.error().to_string();
  }

  std::unique_ptr<executor::EventLoop> loop_;
};

TEST_F(SpawnRefusals, SplitsNeedAWindowWithAnActivePane) {
  SpawnRequest request;
  request.placement = SpawnPlacement::split_pane({});
  EXPECT_EQ(failure_of(request), "no src window when splitting a pane?");
  // The Mux has no windows, so this id gets past the first check and fails at the lookup of the
  // active tab.
  request.src_window_id = 4242;
  EXPECT_EQ(failure_of(request), "there is no active tab while splitting pane!?");
}

TEST_F(SpawnRefusals, WorkingDirectoryMustBeText) {
  SpawnRequest request;
  // The byte ff cannot occur in UTF-8. The message shows U+FFFD in its place, encoded as ef bf bd.
  request.command.cwd = std::filesystem::path("/tmp/\xff");
  EXPECT_EQ(failure_of(request), "Domain::spawn requires that the cwd be unicode in \"/tmp/\xef\xbf\xbd\"");
}

}  // namespace
}  // namespace gui::frontend
