// Reloads of a configuration state in a temporary home with real Lua
// scripts: generations, the kept configuration after a failure, the error
// callback, subscribers, per-window loads, reloads asked for from inside a
// script or during another load, readers that never wait for a load, a top
// level stopped after its time, and automatic reload turned off and on.

#include "config/state/config-state.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "config/state/common-init.h"
#include "config/state/error-callback.h"
#include "lua-api/corvane/core-functions.h"
#include "lua-support/time-budget.h"
#include "test-support/capture-logger.h"
#include "test-support/config/config-home.h"
#include "test-support/eventually.h"

namespace config::state {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string scrollback_script(int lines) {
  return "return { scrollback_lines = " + std::to_string(lines) + " }\n";
}

// A state whose loads find ~/.config/tondrel-tty/tondrel-tty.lua in a
// temporary home; the error callback records what it is shown. File
// watching reloads nothing here: the tests reload by hand.
class ConfigStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_config_error_callback([this](std::string_view text) { shown_.emplace_back(text); });
    state_ = std::make_unique<ConfigState>(home_.state_options());
  }

  void TearDown() override {
    state_.reset();
    set_config_error_callback({});
    lua_api::set_reload_configuration_handler({});
  }

  load::LoadInputs inputs() const { return home_.inputs(); }
  void write_script(std::string_view text) const { home_.write_script(text); }

  std::size_t scrollback() const { return state_->current_config()->scrollback_lines; }
  std::uint64_t generation() const { return state_->current_config().generation; }

  test_support::ConfigHome home_;
  std::vector<std::string> shown_;
  std::unique_ptr<ConfigState> state_;
};

TEST_F(ConfigStateTest, BeforeAnyLoadTheDefaultsAreCurrentAtGenerationZero) {
  const ConfigHandle handle = state_->current_config();
  EXPECT_EQ(handle.generation, 0u);
  // The defaults with their derived values (the font rules, the background
  // layer) for no script.
  EXPECT_EQ(*handle, Config::default_config().compute_derived_defaults(std::nullopt));
  EXPECT_TRUE(state_->configuration_result());
  EXPECT_EQ(ConfigHandle::default_config().generation, 0u);
}

TEST_F(ConfigStateTest, SuccessfulLoadsRaiseTheGenerationAndLog) {
  test_support::CaptureLogger::instance().clear();
  write_script(scrollback_script(111));
  state_->reload();
  EXPECT_EQ(generation(), 1u);
  EXPECT_EQ(scrollback(), 111u);
  write_script(scrollback_script(222));
  state_->reload();
  EXPECT_EQ(generation(), 2u);
  EXPECT_EQ(scrollback(), 222u);

  std::vector<std::string> logged;
  for (const auto& r : test_support::CaptureLogger::instance().records_for("config")) {
    if (r.level == logging::Level::Debug && r.message.starts_with("Reloaded")) logged.push_back(r.message);
  }
  EXPECT_EQ(logged, (std::vector<std::string>{"Reloaded configuration! generation=1",
                                              "Reloaded configuration! generation=2"}));
}

TEST_F(ConfigStateTest, FailuresBeforeTheFirstSuccessAreRecordedButNotShown) {
  write_script("return { scrollback_lines = \n");
  state_->reload();
  state_->reload();
  EXPECT_EQ(generation(), 0u);
  EXPECT_EQ(*state_->current_config(),
            Config::default_config().compute_derived_defaults(std::nullopt));
  const auto result = state_->configuration_result();
  ASSERT_FALSE(result);
  EXPECT_NE(result.error().to_string().find("unexpected symbol"), std::string::npos);
  EXPECT_TRUE(shown_.empty());
}

TEST_F(ConfigStateTest, FailureAfterSuccessKeepsTheConfigurationAndIsShownOnce) {
  write_script(scrollback_script(123));
  state_->reload();
  const ConfigHandle before = state_->current_config();
  int calls = 0;
  auto subscription = state_->add_reload_subscriber([&] { return ++calls, true; });

  write_script("return { scrollback_lines = \n");
  state_->reload();
  EXPECT_EQ(state_->current_config().config, before.config);
  EXPECT_EQ(generation(), 1u);
  EXPECT_EQ(scrollback(), 123u);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(state_->error_text(), shown_[0]);
  EXPECT_EQ(state_->configuration_errors_and_warnings(), std::vector<std::string>{shown_[0]});
  EXPECT_EQ(calls, 1);  // subscribers hear of failures too

  write_script(scrollback_script(124));
  state_->reload();
  EXPECT_EQ(generation(), 2u);
  EXPECT_EQ(scrollback(), 124u);
  EXPECT_FALSE(state_->error_text());
  EXPECT_TRUE(state_->configuration_result());
  EXPECT_EQ(shown_.size(), 1u);
}

// Reloads of the same failing files (a touch, a save without changes, a
// reload by hand) have nothing new to say; an edit, or a failure after a
// success, is shown again.
TEST_F(ConfigStateTest, AnUnchangedFailingScriptShowsItsErrorOnce) {
  write_script(scrollback_script(5));
  state_->reload();
  const std::string broken = "return { scrollback_lines = \n";
  write_script(broken);
  state_->reload();
  state_->reload();
  write_script(broken);
  state_->reload();
  EXPECT_EQ(shown_.size(), 1u);

  // The same error from an edited file.
  write_script("return {  scrollback_lines = \n");
  state_->reload();
  ASSERT_EQ(shown_.size(), 2u);
  EXPECT_EQ(shown_[1], shown_[0]);

  write_script(scrollback_script(6));
  state_->reload();
  write_script(broken);
  state_->reload();
  EXPECT_EQ(shown_.size(), 3u);
}

TEST_F(ConfigStateTest, DefaultErrorCallbackLogsAtErrorLevel) {
  set_config_error_callback({});
  test_support::CaptureLogger::instance().clear();
  show_config_error("bad font");
  const auto records = test_support::CaptureLogger::instance().records_for("config");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, logging::Level::Error);
  EXPECT_EQ(records[0].message, "bad font");
}

TEST_F(ConfigStateTest, WarningsOfTheLastLoadAreKept) {
  write_script("return { scrollback_lines = 5, no_such_option = 1 }\n");
  state_->reload();
  const auto texts = state_->configuration_errors_and_warnings();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("no_such_option"), std::string::npos);
  write_script(scrollback_script(5));
  state_->reload();
  EXPECT_TRUE(state_->configuration_errors_and_warnings().empty());
}

TEST_F(ConfigStateTest, SubscriberReturningFalseIsDroppedAndADroppedGuardUnsubscribes) {
  write_script(scrollback_script(1));
  int once = 0, always = 0, guarded = 0;
  auto a = state_->add_reload_subscriber([&] { return ++once, false; });
  auto b = state_->add_reload_subscriber([&] { return ++always, true; });
  {
    auto c = state_->add_reload_subscriber([&] { return ++guarded, true; });
    state_->reload();
  }
  state_->reload();
  EXPECT_EQ(once, 1);
  EXPECT_EQ(always, 2);
  EXPECT_EQ(guarded, 1);
}

TEST_F(ConfigStateTest, PerWindowLoadChangesNoState) {
  write_script(scrollback_script(10));
  state_->reload();
  write_script("return { scrollback_lines = 10, unknown_thing = 1 }\n");
  auto overridden = state_->load_overridden(
      dynamic_value::Value(dynamic_value::Object{{dynamic_value::Value("scrollback_lines"),
                                                  dynamic_value::Value(std::uint64_t{77})}}));
  ASSERT_TRUE(overridden) << overridden.error().to_string();
  EXPECT_EQ((*overridden)->scrollback_lines, 77u);
  EXPECT_EQ(overridden->generation, 1u);
  EXPECT_EQ(generation(), 1u);
  EXPECT_EQ(scrollback(), 10u);
  EXPECT_TRUE(state_->configuration_errors_and_warnings().empty());
}

TEST_F(ConfigStateTest, ScriptAskingForAReloadLoadsOnceMoreWithoutHanging) {
  // current_config is reached from inside the script's evaluation too.
  lua_api::set_reload_configuration_handler([this] {
    (void)state_->current_config();
    state_->reload();
  });
  write_script(
      "local corvane = require 'corvane'\n"
      "corvane.reload_configuration()\n"
      "return { scrollback_lines = 42 }\n");
  state_->reload();
  // The request runs once after the load; the follow-up's own request is dropped.
  EXPECT_EQ(generation(), 2u);
  EXPECT_EQ(scrollback(), 42u);
}

TEST_F(ConfigStateTest, ReadersDoNotWaitForARunningLoad) {
  write_script(scrollback_script(1));
  state_->reload();
  const fs::path started = home_.root() / "started";
  const fs::path release = home_.root() / "release";
  write_script("io.open('" + started.string() + "', 'w'):close()\n"
               "while not io.open('" + release.string() + "') do end\n"
               "return { scrollback_lines = 2 }\n");
  std::thread loader([this] { state_->reload(); });
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!fs::exists(started) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(fs::exists(started));
  // The load is stuck in its script; this answers at once.
  EXPECT_EQ(generation(), 1u);
  EXPECT_EQ(scrollback(), 1u);
  std::ofstream(release).close();
  loader.join();
  EXPECT_EQ(generation(), 2u);
}

TEST_F(ConfigStateTest, WatchThatCannotStartIsLoggedAndTriedAgainNextReload) {
  int attempts = 0;
  state_ = std::make_unique<ConfigState>(StateOptions{
      inputs(), [&](std::function<void()>) -> errors::Result<std::unique_ptr<watch::ConfigWatch>> {
        ++attempts;
        return errors::fail("inotify_init1: Too many open files");
      }});
  test_support::CaptureLogger::instance().clear();
  write_script("return { automatically_reload_config = true }\n");
  state_->reload();
  state_->reload();
  EXPECT_EQ(generation(), 2u);
  EXPECT_EQ(attempts, 2);
  EXPECT_FALSE(state_->watching());
  bool logged = false;
  for (const auto& r : test_support::CaptureLogger::instance().records_for("config")) {
    logged |= r.level == logging::Level::Error &&
              r.message.find("Too many open files") != std::string::npos;
  }
  EXPECT_TRUE(logged);
}

TEST_F(ConfigStateTest, WatchingStartsOnlyWithAutomaticReload) {
  write_script("return { automatically_reload_config = false }\n");
  state_->reload();
  EXPECT_FALSE(state_->watching());
  write_script("return { automatically_reload_config = true }\n");
  state_->reload();
  EXPECT_TRUE(state_->watching());
}

TEST_F(ConfigStateTest, AProgramThatWatchesNoFilesLoadsWithoutWatching) {
  write_script("return { automatically_reload_config = true, scrollback_lines = 12 }\n");
  CommonInitOptions options;
  options.watch_files = false;
  ASSERT_TRUE(common_init(options, *state_));
  EXPECT_EQ(scrollback(), 12u);
  state_->reload();
  EXPECT_FALSE(state_->watching());
}

TEST_F(ConfigStateTest, CommonInitRefusesUnknownOverridesAndLoadsOtherwise) {
  write_script(scrollback_script(9));
  const auto refused = common_init({std::nullopt, {{"no_such_option", "1"}}, false}, *state_);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().to_string().find("common_init: set_config_overrides"), std::string::npos);
  EXPECT_EQ(generation(), 0u);

  ASSERT_TRUE(common_init({std::nullopt, {{"scrollback_lines", "31"}}, false}, *state_));
  EXPECT_EQ(generation(), 1u);
  EXPECT_EQ(scrollback(), 31u);
}

TEST(ConfigStateWithoutInputsTest, LoadsFailUntilInputsAreInstalled) {
  ConfigState state;
  state.reload();
  EXPECT_EQ(state.current_config().generation, 0u);
  ASSERT_TRUE(state.error_text());
  EXPECT_EQ(*state.error_text(), "configuration loading is not set up in this program");
}

// A top level that loops is stopped after its time with an error naming
// the file: the configuration in use stays, and the next reload reads the
// file again.
TEST_F(ConfigStateTest, ATopLevelThatNeverFinishesIsStoppedAndTheNextReloadReadsAgain) {
  lua_support::set_lua_time_budget(300ms);
  write_script(scrollback_script(7));
  state_->reload();
  write_script("while true do end\nreturn { scrollback_lines = 8 }\n");
  std::thread loader([this] { state_->reload(); });
  loader.join();
  lua_support::set_lua_time_budget(5s);
  EXPECT_EQ(generation(), 1u);
  EXPECT_EQ(scrollback(), 7u);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_NE(shown_[0].find("the configuration " + home_.script().string() +
                           " ran longer than 0.3 s and was stopped"),
            std::string::npos)
      << shown_[0];
  write_script(scrollback_script(9));
  state_->reload();
  EXPECT_EQ(generation(), 2u);
  EXPECT_EQ(scrollback(), 9u);
}

// While one thread's load runs a script, a reload asked for on another
// thread, and a per-window load, return without waiting for it; the running
// load then loads once more and so reads what was saved meanwhile.
TEST_F(ConfigStateTest, AReloadAskedForDuringAnotherLoadWaitsForNothingAndIsRun) {
  write_script(scrollback_script(1));
  state_->reload();
  const fs::path started = home_.root() / "started";
  const fs::path release = home_.root() / "release";
  write_script("io.open('" + started.string() +
               "', 'w'):close()\n"
               "while not io.open('" +
               release.string() +
               "') do end\n"
               "return { scrollback_lines = 2 }\n");
  std::thread loader([this] { state_->reload(); });
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!fs::exists(started) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(fs::exists(started));
  write_script(scrollback_script(3));
  auto asked = std::async(std::launch::async, [this] { state_->reload(); });
  EXPECT_EQ(asked.wait_for(2s), std::future_status::ready)
      << "the reload waited for the running load";
  auto per_window = std::async(std::launch::async, [this] {
    return state_->load_overridden(dynamic_value::Value()).has_value();
  });
  EXPECT_EQ(per_window.wait_for(2s), std::future_status::ready) << "the per-window load waited";
  std::ofstream(release).close();
  loader.join();
  EXPECT_EQ(generation(), 3u);
  EXPECT_EQ(scrollback(), 3u);
}

// The option arriving by a reload stops the reloads on a save, and a
// reload by hand that turns it on again starts them.
TEST_F(ConfigStateTest, AutomaticReloadTurnedOffOrOnByAReloadTakesEffect) {
  state_ = std::make_unique<ConfigState>(StateOptions{inputs(), {}});
  const auto saved = [this](int lines, bool automatic) {
    write_script(
        "return { automatically_reload_config = " + std::string(automatic ? "true" : "false") +
        ", scrollback_lines = " + std::to_string(lines) + " }\n");
  };
  const auto reloaded_to = [this](int lines) {
    return test_support::eventually([&] { return scrollback() == static_cast<std::size_t>(lines); },
                                    30s);
  };
  saved(1, true);
  state_->reload();
  EXPECT_TRUE(state_->watching());
  saved(2, false);
  ASSERT_TRUE(reloaded_to(2)) << "the save did not reload";
  EXPECT_FALSE(state_->watching());
  saved(3, true);
  EXPECT_TRUE(test_support::holds_throughout([&] { return scrollback() == 2u; }, 2s))
      << "a save reloaded with automatic reload off";
  state_->reload();
  EXPECT_EQ(scrollback(), 3u);
  EXPECT_TRUE(state_->watching());
  saved(4, true);
  EXPECT_TRUE(reloaded_to(4)) << "a save did not reload once it was on again";
}

}  // namespace
}  // namespace config::state
