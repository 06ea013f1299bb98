// The GUI's configuration and fonts as a person meets them under Xvfb: an
// override, a broken file that still opens the terminal, a missing font told
// in the error window and a missing glyph by a notification (with or
// without actions), a log beside the configuration that reloads nothing,
// a failed configuration reloaded once its module is mended, and a file
// run once at start whose failed reload is not told to its handlers.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "font/documentation-page.h"
#include "gui/app/tests/gui-on-desktop.h"
#include "test-support/eventually.h"
#include "test-support/mock-notification-daemon.h"

namespace gui::app::testing {
namespace {

using ConfigOnDesktop = GuiOnDesktop;

TEST_F(ConfigOnDesktop, ConfigOverrideChangesTheFontSize) {
  auto width_with = [this](std::vector<std::string> args) {
    args.insert(args.end(), {"start", "--", "sleep", "60"});
    auto gui = GuiProcess::start(args, env_);
    EXPECT_TRUE(gui);
    auto windows = wait_for_windows(1);
    EXPECT_EQ(windows.size(), 1u);
    const int width = windows.empty() ? -1 : window_width(windows.front());
    gui.reset();
    wait_for_no_windows();
    return width;
  };
  const int default_width = width_with({});
  const int larger = width_with({"--config", "font_size=20"});
  ASSERT_GT(default_width, 0);
  // 80 columns of a 20 point font against a 12 point one: about 5/3 as wide.
  EXPECT_GT(larger, default_width * 3 / 2) << default_width << " " << larger;
}

TEST_F(ConfigOnDesktop, BrokenConfigFileShowsItsErrorAndTheTerminalStillOpens) {
  const auto config = home_.path() / "broken.lua";
  std::ofstream(config) << "return {\n  font_size = ,\n}\n";
  const auto ran = home_.path() / "ran";
  auto gui = GuiProcess::start(
      {"--config-file", config.string(), "start", "--", "sh", "-c", "echo ok > " + ran.string() + "; sleep 60"},
      env_);
  ASSERT_TRUE(gui);
  EXPECT_TRUE(wait_for_file(ran)) << "the terminal's program never ran; stderr:\n" << gui->err();
  // The terminal's window and the configuration error window.
  auto windows = wait_for_windows(2);
  EXPECT_EQ(windows.size(), 2u) << gui->err();
  EXPECT_NE(gui->err().find(config.string() + ":2: unexpected symbol near ','"),
            std::string::npos)
      << gui->err();
  EXPECT_FALSE(gui->wait_exit(0ms)) << "the GUI ended: " << gui->err();
}

// The Notify calls the daemon received, once there is one.
std::vector<test_support::NotifyCall> notify_calls_once_there_are(test_support::MockNotificationDaemon& daemon,
                                                                  const GuiProcess& gui) {
  std::vector<test_support::NotifyCall> calls;
  EXPECT_TRUE(test_support::eventually(
      [&] {
        calls = daemon.notify_calls();
        return !calls.empty();
      },
      kStartLimit))
      << "no notification; stderr:\n"
      << gui.err();
  return calls;
}

// A configured font that cannot be found opens the configuration error
// window, and a character that no font has is told by a desktop
// notification (a stand-in daemon on a bus of its own).
TEST_F(ConfigOnDesktop, AMissingFontOpensTheErrorWindowAndAMissingGlyphNotifies) {
  if (!test_support::MockNotificationDaemon::available()) GTEST_SKIP() << "no python3-dbusmock";
  auto daemon = test_support::MockNotificationDaemon::start();
  ASSERT_TRUE(daemon) << "the notification daemon did not start";
  ASSERT_TRUE(daemon->set_capabilities({"actions", "body"}));
  auto env = env_;
  env.push_back({"DBUS_SESSION_BUS_ADDRESS", daemon->address()});

  const auto config = home_.path() / "fonts.lua";
  std::ofstream(config) << "local corvane = require 'corvane'\n"
                           "return { font = corvane.font('No Such Family Anywhere') }\n";
  const auto ran = home_.path() / "ran";
  // U+10FFFD and U+12000, which no font has.
  auto gui = GuiProcess::start({"--config-file", config.string(), "start", "--", "sh", "-c",
                                "printf '[\\364\\217\\277\\275] and [\\360\\222\\200\\200]'; echo ok > " +
                                    ran.string() + "; sleep 60"},
                               env);
  ASSERT_TRUE(gui);
  ASSERT_TRUE(test_support::eventually([&] { return std::filesystem::exists(ran); }, kStartLimit))
      << "the terminal's program never ran; stderr:\n"
      << gui->err();

  // The terminal's window and the configuration error window.
  EXPECT_TRUE(test_support::eventually([&] { return find_windows(env).size() == 2; }, kStartLimit))
      << gui->err();
  const std::string told = "Configuration Error: Unable to load a font specified by your "
                           "font=corvane.font('No Such Family Anywhere'";
  EXPECT_TRUE(test_support::eventually([&] { return gui->err().find(told) != std::string::npos; }, kStartLimit))
      << gui->err();
  EXPECT_NE(gui->err().find("See " + std::string(font::kFontDocumentationPage) + " for more information"),
            std::string::npos)
      << gui->err();
  // Told once, though each window (the error window's too) has fonts of its own.
  const std::string err = gui->err();
  EXPECT_EQ(err.find(told, err.find(told) + 1), std::string::npos) << err;

  const auto calls = notify_calls_once_there_are(*daemon, *gui);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].summary, "Font problem");
  // Each named, though each may be a request of its own.
  EXPECT_NE(calls[0].body.find("No fonts contain glyphs for these codepoints: \\u{12000}\\u{10fffd}."),
            std::string::npos)
      << calls[0].body;
  EXPECT_EQ(calls[0].expiry, 15000);
  EXPECT_FALSE(calls[0].actions.empty()) << "a click opens the page on fonts";
  EXPECT_FALSE(gui->wait_exit(0ms)) << "the GUI ended: " << gui->err();
}

// Many notification servers (the stand-in's default among them) have no
// actions: the font problem is told there all the same, without the action.
TEST_F(ConfigOnDesktop, AMissingGlyphIsToldToAServerWithoutActions) {
  if (!test_support::MockNotificationDaemon::available()) GTEST_SKIP() << "no python3-dbusmock";
  auto daemon = test_support::MockNotificationDaemon::start();
  ASSERT_TRUE(daemon) << "the notification daemon did not start";
  auto env = env_;
  env.push_back({"DBUS_SESSION_BUS_ADDRESS", daemon->address()});
  auto gui = GuiProcess::start({"start", "--", "sh", "-c", "printf '[\\364\\217\\277\\275]'; sleep 60"}, env);
  ASSERT_TRUE(gui);
  const auto calls = notify_calls_once_there_are(*daemon, *gui);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].summary, "Font problem");
  EXPECT_NE(calls[0].body.find("codepoints: \\u{10fffd}."), std::string::npos) << calls[0].body;
  EXPECT_TRUE(calls[0].actions.empty());
}

// A character met after the first report is told of by a report of its
// own, which names it alone: U+10FFFD first, U+12000 once that was told.
TEST_F(ConfigOnDesktop, EachMissingGlyphIsToldWhenFirstMet) {
  if (!test_support::MockNotificationDaemon::available()) GTEST_SKIP() << "no python3-dbusmock";
  auto daemon = test_support::MockNotificationDaemon::start();
  ASSERT_TRUE(daemon) << "the notification daemon did not start";
  auto env = env_;
  env.push_back({"DBUS_SESSION_BUS_ADDRESS", daemon->address()});
  const auto go_on = home_.path() / "go-on";
  auto gui = GuiProcess::start({"start", "--", "sh", "-c",
                                "printf '[\\364\\217\\277\\275]'; while [ ! -e " + go_on.string() +
                                    " ]; do sleep 0.1; done; printf '[\\364\\217\\277\\275] "
                                    "[\\360\\222\\200\\200]'; sleep 60"},
                               env);
  ASSERT_TRUE(gui);
  const auto first = notify_calls_once_there_are(*daemon, *gui);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_NE(first[0].body.find("codepoints: \\u{10fffd}."), std::string::npos) << first[0].body;

  std::ofstream(go_on).close();
  std::vector<test_support::NotifyCall> calls;
  ASSERT_TRUE(test_support::eventually(
      [&] {
        calls = daemon->notify_calls();
        return calls.size() >= 2;
      },
      kStartLimit))
      << "U+12000 was never told of; stderr:\n"
      << gui->err();
  EXPECT_EQ(calls[1].summary, "Font problem");
  EXPECT_NE(calls[1].body.find("codepoints: \\u{12000}."), std::string::npos) << calls[1].body;
  EXPECT_EQ(calls[1].body.find("10fffd"), std::string::npos) << "told of twice: " << calls[1].body;
  EXPECT_NE(gui->err().find("No fonts contain glyphs for these codepoints: \\u{12000}."),
            std::string::npos)
      << gui->err();
  EXPECT_FALSE(gui->wait_exit(0ms)) << "the GUI ended: " << gui->err();
}

// The GUI's log in the directory of its configuration (`2> dir/gui.log`):
// a configuration whose font cannot be found tells its error once, and
// neither the log nor another file written there reloads it. A touch of the
// configuration reloads it, and with nothing changed tells nothing new.
TEST_F(ConfigOnDesktop, ALogBesideTheConfigurationReloadsNothingAndItsErrorIsToldOnce) {
  const auto dir = home_.path() / "config" / "tondrel-tty";
  std::filesystem::create_directories(dir);
  const auto config = dir / "tondrel-tty.lua";
  std::ofstream(config) << "local corvane = require 'corvane'\n"
                           "local config = {}\n"
                           "config.font = corvane.font 'No Such Font'\n"
                           "return config\n";
  auto env = env_;
  env.push_back({"CORVANE_LOG", "info,config=debug"});
  auto gui = GuiProcess::start({"start", "--", "sleep", "120"}, env, dir / "gui.log");
  ASSERT_TRUE(gui);
  const std::string told = "Unable to load a font specified by your font=corvane.font('No Such Font'";
  ASSERT_TRUE(test_support::eventually([&] { return gui->err().find(told) != std::string::npos; }, kStartLimit))
      << gui->err();

  std::ofstream(dir / "notes.txt") << "a file of the user's\n";
  std::filesystem::last_write_time(config, std::filesystem::file_time_type::clock::now());
  const std::string reloaded = "changed, reload config";
  ASSERT_TRUE(test_support::eventually(
      [&] { return gui->err().find("tondrel-tty.lua\"] " + reloaded) != std::string::npos; }, kStartLimit))
      << "the touch did not reload; stderr:\n"
      << gui->err();
  // A reload of the log, or of the notes, would follow within a settle time
  // or two.
  EXPECT_TRUE(test_support::holds_throughout(
      [&] {
        const std::string err = gui->err();
        return occurrences(err, reloaded) == 1 && occurrences(err, told) == 1;
      },
      3s))
      << occurrences(gui->err(), reloaded) << " reloads, the error told " << occurrences(gui->err(), told)
      << " times; stderr:\n"
      << gui->err();
  EXPECT_EQ(gui->err().find("notes.txt"), std::string::npos) << gui->err();
  EXPECT_FALSE(gui->wait_exit(0ms)) << gui->err();
}

// A configuration whose module fails to load at start-up: saving the
// mended module reloads the configuration, as a save of the configuration
// itself does, though no load has yet got as far as naming its modules.
TEST_F(ConfigOnDesktop, SavingTheMendedModuleOfAFailedConfigurationReloadsIt) {
  const auto dir = home_.path() / "config" / "tondrel-tty";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "tondrel-tty.lua") << "return { font_size = require('sizes').font }\n";
  std::ofstream(dir / "sizes.lua") << "return { font = , }\n";
  auto env = env_;
  env.push_back({"CORVANE_LOG", "info,config=debug"});
  auto gui = GuiProcess::start({"start", "--", "sleep", "120"}, env);
  ASSERT_TRUE(gui);
  ASSERT_TRUE(test_support::eventually(
      [&] { return gui->err().find("error loading module 'sizes'") != std::string::npos; },
      kStartLimit))
      << gui->err();

  std::ofstream(dir / "sizes.lua") << "return { font = 14 }\n";
  EXPECT_TRUE(test_support::eventually(
      [&] { return gui->err().find("Reloaded configuration! generation=1") != std::string::npos; },
      kStartLimit))
      << "the mended module did not reload; stderr:\n"
      << gui->err();
}

// The configuration's top level runs once at start-up, where its side
// effects (a child process, a file written) ran twice; and
// "window-config-reloaded" fires after a reload that took effect, not after
// one that failed and changed nothing.
TEST_F(ConfigOnDesktop, TheFileRunsOnceAtStartAndOnlyAReloadThatTookEffectIsToldToLua) {
  const auto dir = home_.path() / "config" / "tondrel-tty";
  std::filesystem::create_directories(dir);
  const auto config = dir / "tondrel-tty.lua";
  const auto runs = home_.path() / "runs";
  const auto reloads = home_.path() / "reloads";
  const auto script = [&](const std::string& tail) {
    return "local corvane = require 'corvane'\n"
           "local function note(path, text) local f = io.open(path, 'a') f:write(text) f:close() "
           "end\n"
           "note('" +
           runs.string() +
           "', 'run\\n')\n"
           "corvane.on('window-config-reloaded', function(window) note('" +
           reloads.string() + "', window:window_id() .. '\\n') end)\n" + tail;
  };
  // The lines of the file; of `reloads`, those of the window told first
  // (the error window that a failure opens is told of its own start).
  const auto lines = [&](const std::filesystem::path& path) {
    std::ifstream in(path);
    std::size_t count = 0;
    std::string first;
    for (std::string line; std::getline(in, line);) {
      if (first.empty()) first = line;
      if (path != reloads || line == first) ++count;
    }
    return count;
  };
  std::ofstream(config) << script("return {}\n");
  auto env = env_;
  env.push_back({"CORVANE_LOG", "info,config=debug"});
  auto gui = GuiProcess::start({"start", "--", "sleep", "120"}, env);
  ASSERT_TRUE(gui);
  ASSERT_EQ(wait_for_windows(1).size(), 1u) << gui->err();
  // The window's first "window-config-reloaded".
  ASSERT_TRUE(test_support::eventually([&] { return lines(reloads) == 1; }, kStartLimit))
      << gui->err();
  EXPECT_TRUE(test_support::holds_throughout([&] { return lines(runs) == 1; }, 2s))
      << lines(runs) << " runs of the file at start; stderr:\n"
      << gui->err();

  std::ofstream(config) << script("return { font_size = , }\n");
  ASSERT_TRUE(test_support::eventually(
      [&] { return gui->err().find("unexpected symbol near ','") != std::string::npos; },
      kStartLimit))
      << gui->err();
  EXPECT_TRUE(test_support::holds_throughout([&] { return lines(reloads) == 1; }, 2s))
      << "a failed reload fired window-config-reloaded";

  std::ofstream(config) << script("return { font_size = 14 }\n");
  EXPECT_TRUE(test_support::eventually([&] { return lines(reloads) == 2; }, kStartLimit))
      << "the reload that took effect was not told; stderr:\n"
      << gui->err();
}

}  // namespace
}  // namespace gui::app::testing
