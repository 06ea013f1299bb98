// Lua that never ends, as a person's configuration may hold it, under Xvfb:
// a handler bound to a key, and a configuration whose top level loops. Each
// is stopped after its time; the window, its panes and `cli` go on, and
// SIGTERM still ends the GUI.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "gui/app/tests/gui-on-desktop.h"
#include "test-support/eventually.h"

namespace gui::app::testing {
namespace {

namespace fs = std::filesystem;
using LuaBudgetOnDesktop = GuiOnDesktop;

// The stop comes after five seconds of Lua; a loaded machine adds to that.
constexpr auto kStopLimit = 60s;

// A configuration whose F6 makes `mark` through a handler of its own.
std::string marking_config(const fs::path& mark, const std::string& more) {
  return "local corvane = require 'corvane'\n"
         "corvane.on('mark', function() io.open('" +
         mark.string() + "', 'w'):close() end)\n" + more +
         "return { keys = {\n"
         "  { key = 'F5', action = corvane.action.EmitEvent 'my-event' },\n"
         "  { key = 'F6', action = corvane.action.EmitEvent 'mark' },\n"
         "} }\n";
}

// The GUI is alive to a person: F6 in `window` is handled (pressed until
// it makes `mark`), `cli list` answers with the pane, and SIGTERM then ends it.
void expect_alive_until_sigterm(LuaBudgetOnDesktop& test, GuiProcess& gui,
                                const std::string& window, const fs::path& mark) {
  EXPECT_TRUE(test_support::eventually(
      [&] {
        if (fs::exists(mark)) return true;
        (void)test.press_in(window, "F6");
        std::this_thread::sleep_for(500ms);
        return fs::exists(mark);
      },
      kStartLimit))
      << "a key after the stop was not handled; stderr:\n"
      << gui.err();
  const auto listed = test.gui_cli(gui, {"list", "--format", "json"});
  EXPECT_EQ(listed.exit_status, 0) << listed.err;
  EXPECT_NE(listed.out.find("\"pane_id\""), std::string::npos) << listed.out;
  ASSERT_EQ(::kill(gui.pid(), SIGTERM), 0);
  EXPECT_TRUE(gui.wait_exit(std::chrono::milliseconds(kStartLimit)))
      << "SIGTERM did not end the GUI";
}

TEST_F(LuaBudgetOnDesktop, AHandlerThatNeverReturnsIsStoppedAndTheWindowGoesOn) {
  const auto config = home_.path() / "spin.lua";
  const auto mark = home_.path() / "mark";
  std::ofstream(config) << marking_config(
      mark, "corvane.on('my-event', function() while true do end end)\n");
  const auto ran = home_.path() / "ran";
  auto gui = GuiProcess::start({"--config-file", config.string(), "start", "--", "sh", "-c",
                                "echo ok > " + ran.string() + "; sleep 120"},
                               env_);
  ASSERT_TRUE(gui);
  ASSERT_TRUE(wait_for_file(ran)) << gui->err();
  const auto windows = wait_for_windows(1);
  ASSERT_EQ(windows.size(), 1u) << gui->err();
  ASSERT_TRUE(press_in(windows.front(), "F5"));
  EXPECT_TRUE(test_support::eventually(
      [&] {
        return gui->err().find("event handler 'my-event' ran longer than 5 s and was stopped") !=
               std::string::npos;
      },
      kStopLimit))
      << "the handler was not stopped; stderr:\n"
      << gui->err();
  expect_alive_until_sigterm(*this, *gui, windows.front(), mark);
}

// A save of a configuration whose top level loops, then Ctrl+Shift+R while
// that load still runs: the load is stopped, the configuration in use stays,
// and the save of the mended file is read.
TEST_F(LuaBudgetOnDesktop, AConfigurationThatNeverFinishesIsStoppedAndTheMendIsRead) {
  const auto dir = home_.path() / "config" / "tondrel-tty";
  fs::create_directories(dir);
  const auto config = dir / "tondrel-tty.lua";
  const auto mark = home_.path() / "mark";
  std::ofstream(config) << marking_config(mark, "");
  auto env = env_;
  env.push_back({"CORVANE_LOG", "info,config=debug"});
  auto gui = GuiProcess::start({"start", "--", "sleep", "120"}, env);
  ASSERT_TRUE(gui);
  const auto windows = wait_for_windows(1);
  ASSERT_EQ(windows.size(), 1u) << gui->err();

  std::ofstream(config) << marking_config(mark, "while true do end\n");
  ASSERT_TRUE(test_support::eventually(
      [&] {
        return gui->err().find("tondrel-tty.lua\"] changed, reload config") != std::string::npos;
      },
      kStartLimit))
      << gui->err();
  ASSERT_TRUE(press_in(windows.front(), "ctrl+shift+r"));
  const std::string stopped =
      "the configuration " + config.string() + " ran longer than 5 s and was stopped";
  EXPECT_TRUE(test_support::eventually(
      [&] { return gui->err().find(stopped) != std::string::npos; }, kStopLimit))
      << "the load was not stopped; stderr:\n"
      << gui->err();

  // The mended file marks another file: its F6 shows that it was read.
  const auto mended = home_.path() / "mended";
  std::ofstream(config) << marking_config(mended, "");
  expect_alive_until_sigterm(*this, *gui, windows.front(), mended);
}

}  // namespace
}  // namespace gui::app::testing
