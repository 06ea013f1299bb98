// Errors of the person's Lua handlers under Xvfb: one run on every status
// tick, one run for every tab title, and a one-off one. Each is told once in
// the configuration error window, with the handler's name, and once more
// only after the configuration changed.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "gui/app/tests/gui-on-desktop.h"
#include "test-support/eventually.h"

namespace gui::app::testing {
namespace {

namespace fs = std::filesystem;
using HandlerErrorsOnDesktop = GuiOnDesktop;

std::string failing_handlers(const std::string& comment) {
  return "-- " + comment +
         "\n"
         "local corvane = require 'corvane'\n"
         "corvane.on('update-status', function() error('status broke', 0) end)\n"
         "corvane.on('format-tab-title', function() error('title broke', 0) end)\n"
         "corvane.on('bell', function() error('bell broke', 0) end)\n"
         "return { status_update_interval = 200 }\n";
}

TEST_F(HandlerErrorsOnDesktop,
       AHandlersErrorIsToldOnceInTheErrorWindowUntilTheConfigurationChanges) {
  const auto dir = home_.path() / "config" / "tondrel-tty";
  fs::create_directories(dir);
  const auto config = dir / "tondrel-tty.lua";
  std::ofstream(config) << failing_handlers("first");
  auto env = env_;
  env.push_back({"CORVANE_LOG", "info,config=debug"});
  auto gui =
      GuiProcess::start({"start", "--", "sh", "-c", "sleep 2; printf '\\a'; sleep 120"}, env);
  ASSERT_TRUE(gui);
  const std::string told = "Configuration Error: ";
  const std::string status = told + "while processing update-status event: status broke";
  const std::string title = told + "format-tab-title: title broke";
  const std::string bell = told + "while processing bell event: bell broke";
  ASSERT_TRUE(test_support::eventually(
      [&] {
        const std::string err = gui->err();
        return err.find(status) != std::string::npos && err.find(title) != std::string::npos &&
               err.find(bell) != std::string::npos;
      },
      kStartLimit))
      << gui->err();
  // The terminal's window and the error window.
  EXPECT_TRUE(test_support::eventually([&] { return find_windows(env).size() == 2; }, kStartLimit))
      << gui->err();
  // Fifty status ticks and as many tab titles or more.
  EXPECT_TRUE(test_support::holds_throughout(
      [&] {
        const std::string err = gui->err();
        return occurrences(err, "status broke") == 1 && occurrences(err, "title broke") == 1 &&
               occurrences(err, "bell broke") == 1;
      },
      10s))
      << gui->err();

  std::ofstream(config) << failing_handlers("second");
  EXPECT_TRUE(test_support::eventually(
      [&] {
        const std::string err = gui->err();
        return occurrences(err, status) == 2 && occurrences(err, title) == 2;
      },
      kStartLimit))
      << "the errors were not told again after the configuration changed; stderr:\n"
      << gui->err();
}

}  // namespace
}  // namespace gui::app::testing
