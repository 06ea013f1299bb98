// The built tondrel-tty-gui as a person runs it: help, version and command
// line errors with their exit statuses, and under Xvfb with openbox the
// window with a program in it, the program's end ending the GUI, a
// configuration override, a broken configuration file, font problems told
// in the error window and by a notification, a log beside the configuration,
// SIGTERM and SIGINT, a full-screen program's title, files a printed file
// sends saved under plain names within the pane's budget, controls a pane
// sent told as text in the log, a triple click the GUI takes in late, an
// `ssh` whose connection fails or is lost, and sessions through a jump host
// that end before the program does; on a bare display, a quiet first start
// that leaves nothing behind.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "escape-parser/base64/base64.h"
#include "font/documentation-page.h"
#include "gui/app/tests/gui-process.h"
#include "gui/downloads/download-budget.h"
#include "test-support/child-process.h"
#include "test-support/eventually.h"
#include "test-support/mock-notification-daemon.h"
#include "test-support/mux-protocol/line-texts.h"
#include "test-support/mux-protocol/protocol-client.h"
#include "test-support/sshd-server.h"
#include "test-support/temp-dir.h"
#include "test-support/x11-desktop.h"
#include "test-support/xvfb-server.h"

namespace gui::app::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto kStartLimit = 90s;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome run_to_end(const std::vector<std::string>& args, const test_support::EnvOverrides& env) {
  auto gui = GuiProcess::start(args, env);
  EXPECT_TRUE(gui) << "tondrel-tty-gui did not start";
  if (!gui) return {-2, "", ""};
  auto status = gui->wait_exit(kStartLimit);
  EXPECT_TRUE(status) << "tondrel-tty-gui did not exit";
  return {status.value_or(-2), gui->out(), gui->err()};
}

TEST(GuiProgram, HelpVersionAndCommandLineErrors) {
  test_support::TempDir home;
  // No display: none of these may need one.
  auto env = private_home(home, {{"DISPLAY", ""}});

  auto help = run_to_end({"--help"}, env);
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: tondrel-tty-gui [OPTIONS] [COMMAND]\n"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("\n  show-keys  Show key assignments\n"), std::string::npos) << help.out;
  EXPECT_EQ(help.out.find("blocking-start"), std::string::npos);

  auto start_help = run_to_end({"start", "-h"}, env);
  EXPECT_EQ(start_help.status, 0);
  EXPECT_NE(start_help.out.find("Usage: tondrel-tty-gui start [OPTIONS] [PROG]...\n"), std::string::npos);
  EXPECT_NE(start_help.out.find("--always-new-process"), std::string::npos);

  auto version = run_to_end({"--version"}, env);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "tondrel-tty-gui 1.0.0-beta.1\n");

  const std::vector<std::pair<std::vector<std::string>, std::string>> errors = {
      {{"--bogus"},
       "error: unexpected argument '--bogus' found\n\nUsage: tondrel-tty-gui [OPTIONS] [COMMAND]\n\n"
       "For more information, try '--help'.\n"},
      {{"--config", "=1"},
       "error: invalid value '=1' for '--config <name=value>': Got empty name/value `=1`; expected "
       "name=value\n\nUsage: tondrel-tty-gui [OPTIONS] [COMMAND]\n\nFor more information, try "
       "'--help'.\n"},
      {{"-n", "--config-file", "x.lua"},
       "error: the argument '--config-file <CONFIG_FILE>' cannot be used with '--skip-config'\n\n"
       "Usage: tondrel-tty-gui [OPTIONS] [COMMAND]\n\nFor more information, try '--help'.\n"},
      {{"start", "--version"},
       "error: unexpected argument '--version' found\n\nUsage: tondrel-tty-gui start [OPTIONS] "
       "[PROG]...\n\nFor more information, try '--help'.\n"},
  };
  for (const auto& [args, message] : errors) {
    auto failed = run_to_end(args, env);
    EXPECT_EQ(failed.status, 2) << args.front();
    EXPECT_EQ(failed.err, message);
    EXPECT_EQ(failed.out, "");
  }
}

// Every help text tells of the programs and files that exist: no other
// program name, and the configuration file by its real name.
TEST(GuiProgram, HelpTextsNameTheProgramsAndFilesThatExist) {
  test_support::TempDir home;
  const auto env = private_home(home, {{"DISPLAY", ""}});
  const std::string bin = std::filesystem::path(gui_program()).parent_path().string();
  std::vector<std::vector<std::string>> helps = {{bin + "/tondrel-tty-gui", "--help"},
                                                 {bin + "/tondrel-tty-mux-server", "--help"},
                                                 {bin + "/tondrel-tty", "--help"},
                                                 {bin + "/tondrel-tty", "cli", "--help"}};
  for (const char* sub : {"start", "ssh", "serial", "connect", "ls-fonts", "show-keys"}) {
    helps.push_back({bin + "/tondrel-tty-gui", sub, "--help"});
  }
  for (const char* sub : {"imgcat", "record", "replay", "set-working-directory", "shell-completion"}) {
    helps.push_back({bin + "/tondrel-tty", sub, "--help"});
  }
  for (const char* sub : {"list", "list-clients", "proxy", "tlscreds", "move-pane-to-new-tab", "split-pane",
                          "spawn", "send-text", "get-text", "activate-pane-direction", "get-pane-direction",
                          "kill-pane", "activate-pane", "adjust-pane-size", "activate-tab", "set-tab-title",
                          "set-window-title", "rename-workspace", "zoom-pane"}) {
    helps.push_back({bin + "/tondrel-tty", "cli", sub, "--help"});
  }
  std::string all;
  for (const auto& argv : helps) {
    auto help = test_support::run_child(argv, env);
    ASSERT_TRUE(help.has_value()) << argv[1];
    EXPECT_EQ(help->exit_status, 0) << argv.back() << " of " << argv[1];
    std::string lowered = help->out;
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(lowered.find("corvane"), std::string::npos) << help->out;
    all += help->out;
  }
  EXPECT_NE(all.find("Skip loading tondrel-tty.lua"), std::string::npos);
  EXPECT_NE(all.find("The default value if unspecified is 0"), std::string::npos);
  EXPECT_EQ(all.find("the the "), std::string::npos);
  EXPECT_NE(all.find("The name of the multiplexer domain in which to spawn the command"), std::string::npos);
}

TEST(GuiProgram, MissingPiecesEndWithStatusOne) {
  test_support::TempDir home;
  auto env = private_home(home, {{"DISPLAY", ""}});
  for (const auto& [args, text] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"ls-fonts", "--codepoints", "d800"}, "55296 is not a valid unicode codepoint value; terminating"},
           // Built: it reaches the window system, which is missing here.
           {{"ssh", "host"}, "XOpenDisplay failed to open a display"},
       }) {
    auto failed = run_to_end(args, env);
    EXPECT_EQ(failed.status, 1) << args.front();
    EXPECT_NE(failed.err.find(text), std::string::npos) << failed.err;
  }
}

TEST(GuiProgram, ShowKeysPrintsTheDefaultListingAndValidLua) {
  test_support::TempDir home;
  auto env = private_home(home, {{"DISPLAY", ""}});
  auto text = run_to_end({"show-keys"}, env);
  EXPECT_EQ(text.status, 0) << text.err;
  std::ifstream fixture(TONDREL_TEST_DATA_DIR "/listings/tests/data/default-show-keys.txt");
  std::stringstream expected;
  expected << fixture.rdbuf();
  EXPECT_EQ(text.out, expected.str());

  auto lua = run_to_end({"show-keys", "--lua"}, env);
  EXPECT_EQ(lua.status, 0) << lua.err;
  std::ofstream(home.path() / "keys.lua") << lua.out;
  if (test_support::program_available("luac5.4")) {
    EXPECT_EQ(test_support::run_quiet({"luac5.4", "-p", (home.path() / "keys.lua").string()}), 0) << lua.out;
  }
}

TEST(GuiProgram, LsFontsListsTheConfiguredFontsWithoutADisplay) {
  test_support::TempDir home;
  auto env = private_home(home, {{"DISPLAY", ""}});
  std::filesystem::create_directories(home.path() / "config/tondrel-tty");
  std::ofstream(home.path() / "config/tondrel-tty/tondrel-tty.lua")
      << "return { font_rules = { { intensity = 'Bold', italic = true, font = { family = 'JetBrains Mono' } },"
         " { font = { family = 'Roboto' } } } }\n";
  auto listed = run_to_end({"ls-fonts"}, env);
  EXPECT_EQ(listed.status, 0) << listed.err;
  const std::string& out = listed.out;
  EXPECT_TRUE(out.starts_with("Primary font:\ncorvane.font_with_fallback({\n  -- ")) << out;
  // Each rule's section follows two empty lines; the title font one.
  const auto bold = out.find("})\n\n\nWhen Intensity=Bold Italic=true:\ncorvane.font_with_fallback({\n");
  const auto empty_rule = out.find("})\n\n\nWhen:\ncorvane.font_with_fallback({\n");
  const auto title = out.find("})\n\nTitle font:\ncorvane.font_with_fallback({\n");
  EXPECT_NE(bold, std::string::npos) << out;
  EXPECT_LT(bold, empty_rule) << out;
  EXPECT_LT(empty_rule, title) << out;
  EXPECT_TRUE(out.ends_with("})\n\n")) << out;

  auto system = run_to_end({"ls-fonts", "--list-system"}, env);
  EXPECT_EQ(system.status, 0) << system.err;
  EXPECT_TRUE(system.out.starts_with(out)) << system.out.substr(0, 400);
  EXPECT_NE(system.out.find(" fonts found in your font_dirs + built-in fonts:\ncorvane.font(\""), std::string::npos);
  EXPECT_NE(system.out.find("<built-in>, BuiltIn"), std::string::npos);
  EXPECT_NE(system.out.find(" system fonts found using FontConfig:\ncorvane.font(\""), std::string::npos);
}

TEST(GuiProgram, LsFontsReportsTheShapingOfCodePoints) {
  test_support::TempDir home;
  auto env = private_home(home, {{"DISPLAY", ""}});
  auto shaped = run_to_end({"ls-fonts", "--codepoints", "41,2588"}, env);
  EXPECT_EQ(shaped.status, 0) << shaped.err;
  EXPECT_TRUE(shaped.out.starts_with("LeftToRight\n 0 A    \\u{41}       x_adv=10 cells=1  glyph=A,1    "
                                     "corvane.font(\"JetBrains Mono\", {weight=\"Regular\", stretch=\"Normal\", "
                                     "style=\"Normal\"})\n" + std::string(38, ' ')))
      << shaped.out;
  // The full block is one of the built-in drawings.
  EXPECT_TRUE(shaped.out.ends_with(
      "\n 1 \xe2\x96\x88    \\u{2588}     drawn by corvane because custom_block_glyphs=true: Blocks(1 shapes)\n"))
      << shaped.out;

  auto drawn = run_to_end({"ls-fonts", "--text", "-", "--rasterize-ascii"}, env);
  EXPECT_EQ(drawn.status, 0) << drawn.err;
  EXPECT_NE(drawn.out.find("\nbearing: x="), std::string::npos) << drawn.out;
  // The hyphen's ink: opaque white pixels.
  EXPECT_NE(drawn.out.find("\x1b[38:2::255:255:255m\x1b[38:6::255:255:255:255m\xe2\x96\x88\x1b[0m"), std::string::npos)
      << drawn.out;

  auto hebrew = run_to_end({"--config", "bidi_enabled=true", "ls-fonts", "--codepoints", "5D0,5D1"}, env);
  EXPECT_EQ(hebrew.status, 0) << hebrew.err;
  EXPECT_TRUE(hebrew.out.starts_with("RightToLeft\n")) << hebrew.out;
}

TEST(GuiProgram, LsFontsSendsNoCharacterDrawnBuiltInToTheFallbackSearch) {
  test_support::TempDir home;
  auto env = private_home(home, {{"DISPLAY", ""}, {"CORVANE_LOG", "corvane_font=trace"}});
  // An octant, drawn built in, and a character that no font has.
  auto shaped = run_to_end({"ls-fonts", "--codepoints", "1CD00,10FFFD"}, env);
  EXPECT_EQ(shaped.status, 0) << shaped.err;
  EXPECT_NE(shaped.out.find("\\u{1cd00}    drawn by corvane because custom_block_glyphs=true"), std::string::npos)
      << shaped.out;
  EXPECT_EQ(shaped.err.find("Looking for \\u{1cd00}"), std::string::npos) << shaped.err;
  EXPECT_NE(shaped.err.find("Looking for \\u{10fffd} in fallback fonts"), std::string::npos) << shaped.err;
}

TEST(GuiProgram, TraceOfTheConfigurationKeepsEnvironmentValuesOut) {
  test_support::TempDir home;
  auto env = private_home(home, {{"DISPLAY", ""}, {"CORVANE_LOG", "tondrel_tty_gui=trace"}});
  auto traced = run_to_end({"--config", "set_environment_variables={TOKEN=\"t0ken\"}", "show-keys"}, env);
  EXPECT_EQ(traced.status, 0);
  EXPECT_NE(traced.err.find("Using configuration: "), std::string::npos) << traced.err;
  EXPECT_NE(traced.err.find("\"TOKEN\": \"<redacted>\""), std::string::npos);
  EXPECT_EQ(traced.err.find("t0ken"), std::string::npos) << traced.err;
}

class GuiOnDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    auto missing = test_support::X11Desktop::missing_programs({});
    if (!missing.empty()) GTEST_SKIP() << "missing " << missing.front();
    test_support::X11DesktopOptions options;
    options.width = 1280;
    options.height = 800;
    auto desktop = test_support::X11Desktop::start(options);
    ASSERT_TRUE(desktop) << desktop.error().to_string();
    desktop_ = std::move(*desktop);
    env_ = private_home(home_, desktop_->env());
  }

  // The windows of the program, once there are `count` of them.
  std::vector<std::string> wait_for_windows(std::size_t count) {
    const auto until = std::chrono::steady_clock::now() + kStartLimit;
    while (std::chrono::steady_clock::now() < until) {
      auto windows = find_windows(env_);
      if (windows.size() >= count) return windows;
      std::this_thread::sleep_for(100ms);
    }
    return find_windows(env_);
  }

  void wait_for_no_windows() {
    const auto until = std::chrono::steady_clock::now() + kStartLimit;
    while (!find_windows(env_).empty() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(100ms);
    }
  }

  bool wait_for_file(const std::filesystem::path& path) {
    const auto until = std::chrono::steady_clock::now() + kStartLimit;
    while (std::chrono::steady_clock::now() < until) {
      if (std::filesystem::exists(path)) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  // The window's inner width in pixels from xwininfo.
  int window_width(const std::string& window) {
    auto info = test_support::run_child({"xwininfo", "-id", window}, env_);
    if (!info) return -1;
    std::istringstream lines(info->out);
    for (std::string line; std::getline(lines, line);) {
      const auto at = line.find("Width: ");
      if (at != std::string::npos) return std::stoi(line.substr(at + 7));
    }
    return -1;
  }

  std::filesystem::path runtime() const { return home_.path() / "runtime" / "tondrel-tty"; }

  // The per-display link once it points at `socket`; empty when it never does.
  std::filesystem::path wait_for_link_to(const std::filesystem::path& socket) {
    for (const auto until = std::chrono::steady_clock::now() + kStartLimit; std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(100ms)) {
      std::error_code error;
      for (const auto& entry : std::filesystem::directory_iterator(runtime(), error)) {
        if (entry.is_symlink() && std::filesystem::read_symlink(entry.path()) == socket) return entry.path();
      }
    }
    return {};
  }

  // The window's name from xdotool; empty when it cannot be read.
  std::string window_name(const std::string& window) {
    auto name = test_support::run_child({"xdotool", "getwindowname", window}, env_);
    return name && name->exit_status == 0 ? name->out : std::string();
  }

  test_support::TempDir home_;
  std::unique_ptr<test_support::X11Desktop> desktop_;
  test_support::EnvOverrides env_;
};

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

TEST_F(GuiOnDesktop, ProgramRunsInTheWindowAndItsEndEndsTheGui) {
  const auto file = home_.path() / "notes.txt";
  auto gui = GuiProcess::start({"start", "--", "vim", "-u", "NONE", "-N", "-n", file.string()}, env_);
  ASSERT_TRUE(gui);
  auto windows = wait_for_windows(1);
  ASSERT_EQ(windows.size(), 1u) << "no window appeared; stderr:\n" << gui->err();
  ASSERT_TRUE(desktop_->wait_until_active(static_cast<std::uint32_t>(std::stoul(windows.front()))))
      << "the window never became active";
  // vim's own start-up takes a moment; typed keys wait in the pty meanwhile.
  for (const auto& keys : std::vector<std::vector<std::string>>{
           {"xdotool", "type", "--delay", "30", "iwritten in vim"},
           {"xdotool", "key", "Escape"},
           {"xdotool", "type", "--delay", "30", ":wq"},
           {"xdotool", "key", "Return"}}) {
    ASSERT_TRUE(test_support::run_child(keys, env_));
  }
  auto status = gui->wait_exit(kStartLimit);
  ASSERT_TRUE(status) << "the GUI did not exit after vim did";
  EXPECT_EQ(*status, 0) << gui->err();
  std::ifstream written(file);
  std::string line;
  std::getline(written, line);
  EXPECT_EQ(line, "written in vim");
}

// A quick triple click selects the line however late the GUI takes the
// last click in: the GUI is stopped between the second click and the third
// and resumed a second later, as a GUI busy with a long frame would be.
// One xdotool run clicks, stops and resumes, so that the clicks stay quick
// however slowly programs start on the machine. Every row shows the line.
TEST_F(GuiOnDesktop, AQuickTripleClickTheGuiTakesInLateSelectsTheLine) {
  if (!test_support::program_available("xclip")) GTEST_SKIP() << "xclip is not installed";
  const auto shown = home_.path() / "shown";
  auto gui = GuiProcess::start({"start", "--", "sh", "-c",
                                "for i in $(seq 60); do echo pointer line here; done; touch " +
                                    shown.string() + "; sleep 60"},
                               env_);
  ASSERT_TRUE(gui);
  auto windows = wait_for_windows(1);
  ASSERT_EQ(windows.size(), 1u) << "no window appeared; stderr:\n" << gui->err();
  ASSERT_TRUE(desktop_->wait_until_active(static_cast<std::uint32_t>(std::stoul(windows.front()))))
      << "the window never became active";
  ASSERT_TRUE(wait_for_file(shown)) << "the shell never ran; stderr:\n" << gui->err();
  ASSERT_TRUE(test_support::run_child(
      {"xdotool", "mousemove", "--window", windows.front(), "200", "150"}, env_));
  const std::string pid = std::to_string(gui->pid());
  auto clicked = test_support::run_child(
      {"xdotool", "click",  "--repeat", "2",      "--delay", "60",    "1",    "sleep", "0.1",
       "exec",    "--sync", "--args",   "3",      "kill",    "-STOP", pid,    "click", "1",
       "sleep",   "1.2",    "exec",     "--sync", "--args",  "3",     "kill", "-CONT", pid},
      env_);
  ::kill(gui->pid(), SIGCONT);  // whatever became of xdotool
  ASSERT_TRUE(clicked && clicked->exit_status == 0) << "xdotool failed";
  std::string primary;
  const auto until = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < until) {
    auto out = test_support::run_child({"xclip", "-o", "-selection", "primary"}, env_);
    primary = out && out->exit_status == 0 ? out->out : "<xclip failed>";
    if (primary == "pointer line here") break;
    std::this_thread::sleep_for(200ms);
  }
  EXPECT_EQ(primary, "pointer line here") << "stderr:\n" << gui->err();
}

TEST_F(GuiOnDesktop, ConfigOverrideChangesTheFontSize) {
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

TEST_F(GuiOnDesktop, BrokenConfigFileShowsItsErrorAndTheTerminalStillOpens) {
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
TEST_F(GuiOnDesktop, AMissingFontOpensTheErrorWindowAndAMissingGlyphNotifies) {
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
TEST_F(GuiOnDesktop, AMissingGlyphIsToldToAServerWithoutActions) {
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

// The GUI's log in the directory of its configuration (`2> dir/gui.log`):
// a configuration whose font cannot be found tells its error once, and
// neither the log nor another file written there reloads it. A touch of the
// configuration reloads it, and with nothing changed tells nothing new.
TEST_F(GuiOnDesktop, ALogBesideTheConfigurationReloadsNothingAndItsErrorIsToldOnce) {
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
      << " times";
  EXPECT_EQ(gui->err().find("notes.txt"), std::string::npos) << gui->err();
  EXPECT_FALSE(gui->wait_exit(0ms)) << gui->err();
}

// A configuration whose module fails to load at start-up: saving the
// mended module reloads the configuration, as a save of the configuration
// itself does, though no load has yet got as far as naming its modules.
TEST_F(GuiOnDesktop, SavingTheMendedModuleOfAFailedConfigurationReloadsIt) {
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

// SIGTERM and SIGINT end the GUI as closing its last window does: status 0,
// and neither its socket nor the per-display link stays behind.
TEST_F(GuiOnDesktop, SigtermAndSigintEndTheGuiAndRemoveItsSocketAndLink) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(::strsignal(signal));
    auto gui = GuiProcess::start({"start", "--", "sleep", "60"}, env_);
    ASSERT_TRUE(gui);
    ASSERT_EQ(wait_for_windows(1).size(), 1u) << "no window; stderr:\n" << gui->err();
    const auto socket = runtime() / ("gui-sock-" + std::to_string(gui->pid()));
    const auto link = wait_for_link_to(socket);
    ASSERT_FALSE(link.empty()) << "the GUI published no link to its socket";
    ASSERT_TRUE(std::filesystem::is_socket(socket));

    ASSERT_EQ(::kill(gui->pid(), signal), 0);
    auto status = gui->wait_exit(kStartLimit);
    ASSERT_TRUE(status) << "the GUI did not end; stderr:\n" << gui->err();
    EXPECT_EQ(*status, 0) << "(-1: killed by the signal) stderr:\n" << gui->err();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(socket))) << "left behind: " << socket;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link))) << "left behind: " << link;
    wait_for_no_windows();
  }
}

// A full-screen program names the window and ends: xterm-256color's smcup
// and rmcup push and pop the titles, so the window is named after the
// pane's foreground program again, as before the program.
TEST_F(GuiOnDesktop, AFullScreenProgramsTitleGoesWhenItEnds) {
  const auto go = home_.path() / "go";
  const std::string script = "export TERM=xterm-256color; tput smcup; printf '\\033]0;mc [root@vm]:/tmp\\007'; "
                             "while [ ! -e " + go.string() + " ]; do sleep 0.1; done; tput rmcup; exec sleep 60";
  auto gui = GuiProcess::start({"start", "--", "sh", "-c", script}, env_);
  ASSERT_TRUE(gui);
  auto windows = wait_for_windows(1);
  ASSERT_EQ(windows.size(), 1u) << "no window; stderr:\n" << gui->err();
  const auto wait_for_name = [&](const auto& wanted) {
    std::string name;
    for (const auto until = std::chrono::steady_clock::now() + kStartLimit;
         !wanted(name) && std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(100ms)) {
      name = window_name(windows.front());
    }
    return name;
  };
  const std::string named =
      wait_for_name([](const std::string& name) { return name.find("mc [root@vm]:/tmp") != std::string::npos; });
  ASSERT_NE(named.find("mc [root@vm]:/tmp"), std::string::npos) << "the program never named the window: " << named;
  std::ofstream(go) << "";
  const std::string after = wait_for_name([](const std::string& name) {
    return name.find("sleep") != std::string::npos && name.find("mc [") == std::string::npos;
  });
  EXPECT_NE(after.find("sleep"), std::string::npos) << "the window is named " << after << "; stderr:\n" << gui->err();
  EXPECT_EQ(after.find("mc ["), std::string::npos) << after;
  EXPECT_FALSE(gui->wait_exit(0ms)) << "the GUI ended: " << gui->err();
}

// Handlers write what they were given into files beside the configuration,
// each whole before it appears under its name.
std::string event_config(const std::filesystem::path& dir, bool failing_startup) {
  const std::string d = dir.string();
  std::string lua = "local corvane = require 'corvane'\n"
                    "local function put(name, text)\n"
                    "  local f = io.open('" + d + "/' .. name .. '.part', 'w'); f:write(text); f:close()\n"
                    "  os.rename('" + d + "/' .. name .. '.part', '" + d + "/' .. name)\n"
                    "end\n";
  if (failing_startup) {
    lua += "corvane.on('gui-startup', function(cmd) error('startup handler broke') end)\n";
  } else {
    lua += "corvane.on('gui-startup', function(cmd)\n"
           "  put('startup', cmd and table.concat(cmd.args, ' ') or 'nil')\n"
           "end)\n";
  }
  lua += "corvane.on('gui-attached', function(domain)\n"
         "  put('attached', domain:name() .. ' ' .. tostring(domain:domain_id()))\n"
         "end)\n"
         "return {}\n";
  return lua;
}

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Files that a printed file sends (OSC 1337 File with inline=0) are saved
// under plain names that overwrite nothing, no more than a pane's budget of
// 16 files, and a notification tells of the first refusal; the download
// notification's Show action opens the download folder, never the file.
TEST_F(GuiOnDesktop, FilesAPrintedFileSendsAreSavedUnderPlainNamesWithinThePanesBudget) {
  if (!test_support::MockNotificationDaemon::available()) GTEST_SKIP() << "no python3-dbusmock";
  auto daemon = test_support::MockNotificationDaemon::start();
  ASSERT_TRUE(daemon) << "the notification daemon did not start";
  ASSERT_TRUE(daemon->set_capabilities({"actions", "body"}));
  ASSERT_TRUE(daemon->number_notifications());
  const auto downloads = home_.path() / "Downloads";
  std::filesystem::create_directories(downloads);
  std::ofstream(home_.path() / "config/user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n";
  std::ofstream(downloads / "report.txt") << "kept";
  // The opener that Show runs writes down what it was given.
  const auto opened = home_.path() / "opened";
  home_.file("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + opened.string() + "'\n");
  std::filesystem::permissions(home_.path() / "bin/xdg-open", std::filesystem::perms::owner_all);
  auto env = env_;
  env.push_back({"DBUS_SESSION_BUS_ADDRESS", daemon->address()});
  env.push_back({"PATH", (home_.path() / "bin").string() + ":" + std::getenv("PATH")});

  const auto sent = [](const std::string& name, const std::string& data) {
    return "\x1b]1337;File=name=" + escape_parser::base64_encode(name) +
           ";size=" + std::to_string(data.size()) +
           ";inline=0:" + escape_parser::base64_encode(data) + "\x07";
  };
  struct Named {
    std::string name;
    std::string saved_as;
  };
  const Named named[] = {
      {"invoice.pdf.desktop", "invoice.pdf.desktop"},
      {".bashrc", "bashrc"},
      {"-rf", "rf"},
      {"a\nb\x1b[31mc", "ab[31mc"},
      {"report.txt", "report.txt.1"},
      {"../../x/.hidden", "hidden"},
      {"\x1b\n", "downloaded-via-corvane"},
  };
  std::string printed;
  std::map<std::string, std::string> expected = {{"report.txt", "kept"}};
  for (const auto& n : named) {
    printed += sent(n.name, "data of " + n.saved_as);
    expected[n.saved_as] = "data of " + n.saved_as;
  }
  for (int i = 1; i <= 20; ++i) {
    const std::string name = "extra-" + std::to_string(i);
    printed += sent(name, "data of " + name);
    if (std::size(named) + i <= downloads::kMaxDownloadFilesPerPane)
      expected[name] = "data of " + name;
  }
  // A title behind the files: once the window shows it, every file was handled.
  printed += "\x1b]2;all-files-sent\x07";
  const std::string file = home_.file("sends-files", printed);
  const auto ran = home_.path() / "ran";
  auto gui = GuiProcess::start(
      {"start", "--", "sh", "-c", "cat '" + file + "'; echo ok > '" + ran.string() + "'; sleep 60"},
      env);
  ASSERT_TRUE(gui);
  auto windows = wait_for_windows(1);
  ASSERT_EQ(windows.size(), 1u) << "no window appeared; stderr:\n" << gui->err();
  ASSERT_TRUE(wait_for_file(ran)) << "the terminal's program never ran; stderr:\n" << gui->err();
  EXPECT_TRUE(test_support::eventually(
      [&] {
        auto name = test_support::run_child({"xdotool", "getwindowname", windows.front()}, env);
        return name && name->out.find("all-files-sent") != std::string::npos;
      },
      kStartLimit));

  std::map<std::string, std::string> saved;
  for (const auto& entry : std::filesystem::directory_iterator(downloads)) {
    saved[entry.path().filename().string()] = read_text(entry.path());
  }
  EXPECT_EQ(saved, expected);
  std::vector<test_support::NotifyCall> calls;
  EXPECT_TRUE(test_support::eventually(
      [&] {
        calls = daemon->notify_calls();
        return calls.size() >= downloads::kMaxDownloadFilesPerPane + 1;
      },
      kStartLimit))
      << calls.size() << " notifications; stderr:\n"
      << gui->err();
  std::size_t completed = 0;
  std::vector<std::string> refusals;
  for (const auto& call : calls) {
    if (call.summary == "Download completed") ++completed;
    if (call.summary == "Download refused") refusals.push_back(call.body);
  }
  EXPECT_EQ(completed, downloads::kMaxDownloadFilesPerPane);
  EXPECT_EQ(refusals.size(), 1u);
  for (const auto& body : refusals) EXPECT_NE(body.find("16 files"), std::string::npos) << body;

  // Show on the download notifications (all numbered 42) opens the folder.
  ASSERT_TRUE(daemon->emit_action_invoked(42, "show"));
  std::string lines;
  EXPECT_TRUE(test_support::eventually(
      [&] {
        lines = read_text(opened);
        return std::count(lines.begin(), lines.end(), '\n') >=
               static_cast<std::ptrdiff_t>(downloads::kMaxDownloadFilesPerPane);
      },
      kStartLimit))
      << lines;
  std::istringstream each(lines);
  for (std::string line; std::getline(each, line);) {
    EXPECT_EQ(line, "file://" + downloads.string());
  }
}

// A printed file names an image file whose name holds escape sequences: the
// GUI's log told the name as it was, so that the terminal the GUI was
// started from ran them (took a title, or a clipboard, from the pane).
TEST_F(GuiOnDesktop, TheLogTellsControlsThatAPaneSentAsText) {
  const std::string image = home_.file("image\x1b]2;from the pane\x07\r.png", "no image");
  const std::string query =
      "\x1b_Ga=t,t=t,f=100,i=5;" + escape_parser::base64_encode(image) + "\x1b\\";
  const std::string file = home_.file("names-a-file", query);
  auto gui = GuiProcess::start({"start", "--", "sh", "-c", "cat '" + file + "'; sleep 60"}, env_);
  ASSERT_TRUE(gui);
  const std::string told = "isn't in a known temporary directory";
  ASSERT_TRUE(test_support::eventually([&] { return gui->err().find(told) != std::string::npos; },
                                       kStartLimit))
      << gui->err();
  const std::string err = gui->err();
  EXPECT_EQ(err.find_first_of("\x1b\x07\r"), std::string::npos) << err;
  EXPECT_NE(err.find("image\\x1b]2;from the pane\\x07\\x0d.png"), std::string::npos) << err;
}

TEST_F(GuiOnDesktop, StartupEventsSeeTheCommandAndTheDomain) {
  const auto config = home_.path() / "events.lua";
  std::ofstream(config) << event_config(home_.path(), false);
  auto gui = GuiProcess::start({"--config-file", config.string(), "start", "--", "sleep", "60"}, env_);
  ASSERT_TRUE(gui);
  ASSERT_TRUE(wait_for_file(home_.path() / "attached")) << "gui-attached never ran; stderr:\n" << gui->err();
  EXPECT_EQ(read_text(home_.path() / "startup"), "sleep 60");
  EXPECT_TRUE(read_text(home_.path() / "attached").starts_with("local ")) << read_text(home_.path() / "attached");
  EXPECT_EQ(wait_for_windows(1).size(), 1u);
}

TEST_F(GuiOnDesktop, FailingStartupHandlerIsLoggedAndTheWindowStillOpens) {
  const auto config = home_.path() / "events.lua";
  std::ofstream(config) << event_config(home_.path(), true);
  auto gui = GuiProcess::start({"--config-file", config.string(), "start", "--", "sleep", "60"}, env_);
  ASSERT_TRUE(gui);
  ASSERT_TRUE(wait_for_file(home_.path() / "attached")) << "gui-attached never ran; stderr:\n" << gui->err();
  EXPECT_EQ(wait_for_windows(1).size(), 1u);
  EXPECT_NE(gui->err().find("while processing gui-startup event: "), std::string::npos) << gui->err();
  EXPECT_NE(gui->err().find("startup handler broke"), std::string::npos) << gui->err();
}

TEST_F(GuiOnDesktop, ASecondStartHandsItsCommandToTheRunningGui) {
  const auto seen = home_.path() / "socket-seen";
  auto first = GuiProcess::start(
      {"start", "--", "sh", "-c", "echo \"$TONDREL_TTY_UNIX_SOCKET\" > " + seen.string() + "; sleep 60"}, env_);
  ASSERT_TRUE(first);
  ASSERT_EQ(wait_for_windows(1).size(), 1u) << "no first window; stderr:\n" << first->err();
  ASSERT_TRUE(wait_for_file(seen)) << "the first pane never ran";
  const auto socket = home_.path() / "runtime" / "tondrel-tty" / ("gui-sock-" + std::to_string(first->pid()));
  std::string named;
  for (const auto until = std::chrono::steady_clock::now() + kStartLimit;
       named.empty() && std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(100ms)) {
    std::ifstream(seen) >> named;
  }
  EXPECT_EQ(named, socket.string()) << "the pane was not told the GUI's socket";
  ASSERT_TRUE(std::filesystem::is_socket(socket));

  auto second = GuiProcess::start({"start", "--", "sleep", "61"}, env_);
  ASSERT_TRUE(second);
  auto status = second->wait_exit(kStartLimit);
  ASSERT_TRUE(status) << "the second start did not hand its command over and exit";
  EXPECT_EQ(*status, 0) << second->err();
  EXPECT_NE(second->err().find("Spawned your command via the existing GUI instance. Use tondrel-tty start "
                              "--always-new-process"),
            std::string::npos)
      << second->err();
  EXPECT_EQ(wait_for_windows(2).size(), 2u) << "the running GUI opened no window for the command";
  EXPECT_FALSE(first->wait_exit(0ms)) << "the first GUI ended";

  // A start that must not share a process opens its own.
  auto own = GuiProcess::start({"start", "--always-new-process", "--", "sleep", "62"}, env_);
  ASSERT_TRUE(own);
  EXPECT_EQ(wait_for_windows(3).size(), 3u) << "no window of its own; stderr:\n" << own->err();
  EXPECT_FALSE(own->wait_exit(0ms)) << own->err();
}

// A GUI of another configuration is not the one later starts should find:
// the new GUI opens its own window and leaves the per-display link to the
// running one.
TEST_F(GuiOnDesktop, AStartBesideAGuiOfAnotherConfigurationKeepsThatGuisLink) {
  auto first = GuiProcess::start({"start", "--", "sleep", "60"}, env_);
  ASSERT_TRUE(first);
  ASSERT_EQ(wait_for_windows(1).size(), 1u) << "no first window; stderr:\n" << first->err();
  const auto first_socket = runtime() / ("gui-sock-" + std::to_string(first->pid()));
  // The link of this display and class, once the first GUI published it.
  const std::filesystem::path link = wait_for_link_to(first_socket);
  ASSERT_FALSE(link.empty()) << "the first GUI published no link to its socket";

  const auto config = home_.path() / "other.lua";
  std::ofstream(config) << "return {}\n";
  auto env = env_;
  env.push_back({"TONDREL_TTY_CONFIG_FILE", config.string()});
  auto other = GuiProcess::start({"start", "--", "sleep", "61"}, env);
  ASSERT_TRUE(other);
  EXPECT_EQ(wait_for_windows(2).size(), 2u) << "the other GUI opened no window; stderr:\n" << other->err();
  EXPECT_FALSE(other->wait_exit(0ms)) << other->err();
  // Once its socket answers, the other GUI is past publishing (or not) its
  // link; the link stays the first GUI's.
  auto cli_env = env_;
  cli_env.push_back({"TONDREL_TTY_UNIX_SOCKET",
                     (runtime() / ("gui-sock-" + std::to_string(other->pid()))).string()});
  ASSERT_TRUE(test_support::eventually(
      [&] {
        auto listed = test_support::run_child({TONDREL_TTY_PROGRAM, "-n", "cli", "--no-auto-start", "list"}, cli_env);
        return listed && listed->exit_status == 0;
      },
      kStartLimit))
      << "the other GUI's socket never answered";
  EXPECT_EQ(std::filesystem::read_symlink(link), first_socket);
}

TEST_F(GuiOnDesktop, UnknownDomainEndsWithStatusOne) {
  auto failed = GuiProcess::start({"start", "--domain", "nowhere"}, env_);
  ASSERT_TRUE(failed);
  auto status = failed->wait_exit(kStartLimit);
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 1);
  EXPECT_NE(failed->err().find("invalid domain nowhere; terminating"), std::string::npos) << failed->err();

  // With configuration problems pending, they follow the error.
  const auto config = home_.path() / "broken.lua";
  std::ofstream(config) << "return {\n  font_size = ,\n}\n";
  auto with_problems = GuiProcess::start({"--config-file", config.string(), "start", "--domain", "nowhere"}, env_);
  ASSERT_TRUE(with_problems);
  status = with_problems->wait_exit(kStartLimit);
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 1);
  EXPECT_NE(with_problems->err().find("invalid domain nowhere\nConfiguration Error: " + config.string() +
                                      ":2: unexpected symbol near ','; terminating"),
            std::string::npos)
      << with_problems->err();
}

// What `./dev.sh run` does on a machine without a desktop: xvfb-run's bare
// display, no window manager and no session bus. The first start says
// nothing alarming, and a normal end leaves nothing behind.
TEST(GuiOnBareDisplay, FirstStartWarnsOfNothingAndItsEndLeavesNoSocketOrBlobs) {
  auto x = test_support::XvfbServer::start(1280, 800);
  if (!x) GTEST_SKIP() << "Xvfb is not installed";
  test_support::TempDir home;
  auto env = private_home(home, {{"DISPLAY", x->display()}, {"DBUS_SESSION_BUS_ADDRESS", ""},
                                 {"WAYLAND_DISPLAY", ""}});
  const auto ran = home.path() / "ran";
  auto gui = GuiProcess::start({"start", "--", "sh", "-c", "echo ok > " + ran.string() + "; sleep 1"}, env);
  ASSERT_TRUE(gui);
  auto status = gui->wait_exit(kStartLimit);
  ASSERT_TRUE(status) << "the GUI did not end with its program; stderr:\n" << gui->err();
  EXPECT_EQ(*status, 0) << gui->err();
  EXPECT_TRUE(std::filesystem::exists(ran)) << "the pane's program never ran; stderr:\n" << gui->err();

  std::istringstream lines(gui->err());
  for (std::string line; std::getline(lines, line);) {
    EXPECT_EQ(line.find("  ERROR  "), std::string::npos) << line;
    EXPECT_EQ(line.find("  WARN   "), std::string::npos) << line;
  }
  for (const char* dir : {"runtime/tondrel-tty", "cache/tondrel-tty"}) {
    if (!std::filesystem::exists(home.path() / dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(home.path() / dir)) {
      const std::string name = entry.path().filename().string();
      EXPECT_FALSE(name.starts_with("gui-sock-")) << "left behind: " << entry.path();
      EXPECT_FALSE(name.starts_with("x11-")) << "left behind: " << entry.path();
      EXPECT_FALSE(name.starts_with("corvane-blob-lease-")) << "left behind: " << entry.path();
    }
  }
}

// The rows of the first pane as the GUI's own socket serves them, joined by
// line feeds; empty when the socket does not answer.
std::string first_pane_text(const std::filesystem::path& socket) {
  auto client = test_support::ProtocolClient::connect(socket);
  if (!client) return {};
  const std::uint64_t serial = (*client)->send(codec::GetLines{0, {mux::RowRange{0, 40}}});
  for (const auto until = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < until;
       std::this_thread::sleep_for(50ms)) {
    auto reply = (*client)->reply(serial);
    if (!reply) continue;
    const auto* lines = std::get_if<codec::GetLinesResponse>(&reply->pdu.value);
    if (!lines) return {};
    std::string text;
    for (const std::string& row : test_support::line_texts(lines->lines)) text += row + "\n";
    return text;
  }
  return {};
}

// Like OpenSSH, a connection refused for the host key or for the
// credentials says why, in the window and in the log, keeps the window
// until a key is pressed, and ends the program with status 255.
TEST_F(GuiOnDesktop, AFailedSshConnectionStaysUntilAKeyAndEndsWithStatus255) {
  auto sshd = test_support::SshdServer::start();
  if (!sshd) GTEST_SKIP() << "sshd did not start";
  const std::string user = test_support::run_child({"id", "-un"}).value_or(test_support::ChildOutput{}).out;
  const std::string address = "127.0.0.1:" + std::to_string(sshd->port());
  const auto known_hosts = home_.path() / ".ssh" / "known_hosts";
  std::filesystem::create_directories(known_hosts.parent_path());
  auto other_key = test_support::run_child(
      {"sh", "-c", "ssh-keygen -q -t ed25519 -N '' -f " + (home_.path() / "other").string() + " && cat " +
                       (home_.path() / "other.pub").string()});
  ASSERT_TRUE(other_key && !other_key->out.empty());

  const std::string destination = user.substr(0, user.find('\n')) + "@" + address;
  struct Case {
    const char* name;
    std::string known_host_key;
    std::vector<std::string> shown;
    std::vector<std::string> more_options = {};
    std::string destination = {};
  };
  const Case cases[] = {
      {"changed host key", other_key->out,
       {"REMOTE HOST IDENTIFICATION CHANGED", "The host is " + address + ", and its fingerprint is",
        known_hosts.string() + " and then try connecting again.",
        "Error: Host key verification failed"}},
      // No identity the server accepts: the server's refusal as OpenSSH
      // words it, on a line of its own.
      {"refused credentials", sshd->host_public_key() + "\n", {"\nPermission denied (publickey).\n"}},
      // An option OpenSSH would refuse, before any connection.
      {"unknown option", sshd->host_public_key() + "\n", {"Error: Bad configuration option: nosuchoption"},
       {"-o", "NoSuchOption=1"}},
      // Options OpenSSH knows and this client would leave aside, likewise.
      {"option not carried out", sshd->host_public_key() + "\n",
       {"Error: Unsupported option \"localforward\""}, {"-o", "LocalForward=2222:localhost:22"}},
      {"dynamic forward", sshd->host_public_key() + "\n", {"Error: Unsupported option \"dynamicforward\""},
       {"-o", "DynamicForward=1080"}},
      // A port as OpenSSH refuses it (the destination names none).
      {"bad port", sshd->host_public_key() + "\n", {"Error: Bad port 'notanumber'."}, {"-o", "Port=notanumber"},
       destination.substr(0, destination.rfind(':'))},
      {"port too large", sshd->host_public_key() + "\n", {"Error: Bad port '99999'."}, {"-o", "Port=99999"},
       destination.substr(0, destination.rfind(':'))},
      // What the command said, then the failure it led to.
      {"ProxyCommand that cannot run", sshd->host_public_key() + "\n",
       {"sh: 1: exec: /nonexistent/proxy: not found\n", "Error: "}, {"-o", "ProxyCommand=/nonexistent/proxy"}},
  };
  for (const Case& c : cases) {
    std::ofstream(known_hosts) << "[127.0.0.1]:" << sshd->port() << " " << c.known_host_key;
    // No identity file and no agent to offer a key.
    std::vector<std::string> args{"ssh", "-o", "userknownhostsfile=" + known_hosts.string(), "-o",
                                  "identityfile=" + (home_.path() / "none").string(), "-o",
                                  "identityagent=" + (home_.path() / "no-agent").string()};
    args.insert(args.end(), c.more_options.begin(), c.more_options.end());
    args.push_back(c.destination.empty() ? destination : c.destination);
    auto gui = GuiProcess::start(args, env_);
    ASSERT_TRUE(gui) << c.name;
    auto windows = wait_for_windows(1);
    ASSERT_EQ(windows.size(), 1u) << c.name << ": no window; stderr:\n" << gui->err();
    const auto socket = home_.path() / "runtime" / "tondrel-tty" / ("gui-sock-" + std::to_string(gui->pid()));
    std::string text;
    for (const auto until = std::chrono::steady_clock::now() + kStartLimit;
         text.find(c.shown.back()) == std::string::npos && std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(100ms)) {
      text = first_pane_text(socket);
    }
    for (const std::string& expected : c.shown) {
      EXPECT_NE(text.find(expected), std::string::npos) << c.name << ": " << expected << " in\n" << text;
    }
    EXPECT_NE(gui->err().find("ERROR  mux::ssh"), std::string::npos) << c.name << ": not logged\n" << gui->err();
    EXPECT_FALSE(gui->wait_exit(0ms)) << c.name << ": the window went before a key";
    ASSERT_TRUE(desktop_->wait_until_active(static_cast<std::uint32_t>(std::stoul(windows.front()))));
    ASSERT_TRUE(test_support::run_child({"xdotool", "key", "Return"}, env_));
    auto status = gui->wait_exit(kStartLimit);
    ASSERT_TRUE(status) << c.name << ": a key did not close the window";
    EXPECT_EQ(*status, 255) << c.name << "\n" << gui->err();
    wait_for_no_windows();
  }
}

// Like OpenSSH, a connection whose server side goes away says so in the
// window at once, and the program ends with 255; the window is named after
// the destination.
TEST_F(GuiOnDesktop, ALostSshConnectionIsToldAndEndsWithStatus255) {
  auto sshd = test_support::SshdServer::start();
  if (!sshd) GTEST_SKIP() << "sshd did not start";
  std::string user = test_support::run_child({"id", "-un"}).value_or(test_support::ChildOutput{}).out;
  user = user.substr(0, user.find('\n'));
  const std::string address = "127.0.0.1:" + std::to_string(sshd->port());
  const auto known_hosts = home_.path() / ".ssh" / "known_hosts";
  std::filesystem::create_directories(known_hosts.parent_path());
  std::ofstream(known_hosts) << "[127.0.0.1]:" << sshd->port() << " " << sshd->host_public_key() << "\n";
  const std::string key = sshd->make_client_key("gui");
  ASSERT_FALSE(key.empty());
  auto gui = GuiProcess::start({"ssh", "-o", "userknownhostsfile=" + known_hosts.string(), "-o",
                                "identityfile=" + key, "-o", "identityagent=" + (home_.path() / "no-agent").string(),
                                user + "@" + address, "--", "sh", "-c", "echo ready-$((6*7)); exec sleep 300"},
                               env_);
  ASSERT_TRUE(gui);
  auto windows = wait_for_windows(1);
  ASSERT_EQ(windows.size(), 1u) << "no window; stderr:\n" << gui->err();
  const auto socket = home_.path() / "runtime" / "tondrel-tty" / ("gui-sock-" + std::to_string(gui->pid()));
  auto wait_text = [&](const std::string& wanted) {
    std::string text;
    for (const auto until = std::chrono::steady_clock::now() + kStartLimit;
         text.find(wanted) == std::string::npos && std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(100ms)) {
      text = first_pane_text(socket);
    }
    return text;
  };
  const std::string ready = wait_text("ready-42");
  ASSERT_NE(ready.find("ready-42"), std::string::npos) << ready << "\n" << gui->err();
  auto name = test_support::run_child({"xdotool", "getwindowname", windows.front()}, env_);
  ASSERT_TRUE(name);
  EXPECT_NE(name->out.find("ssh " + user + "@127.0.0.1"), std::string::npos) << name->out;

  // The server's processes of this connection.
  const std::vector<int> holders = sshd->connection_processes();
  ASSERT_FALSE(holders.empty()) << "no server process found";
  for (int pid : holders) ::kill(pid, SIGKILL);
  const std::string told = "Connection to 127.0.0.1 closed by remote host.";
  const auto killed = std::chrono::steady_clock::now();
  const std::string text = wait_text(told);
  EXPECT_NE(text.find(told), std::string::npos) << text;
  EXPECT_LT(std::chrono::steady_clock::now() - killed, 10s);
  auto early = gui->wait_exit(0ms);
  ASSERT_FALSE(early) << "the window went before a key, status " << *early << "\n" << gui->err();
  ASSERT_TRUE(desktop_->wait_until_active(static_cast<std::uint32_t>(std::stoul(windows.front()))));
  ASSERT_TRUE(test_support::run_child({"xdotool", "key", "Return"}, env_));
  auto status = gui->wait_exit(kStartLimit);
  ASSERT_TRUE(status) << "a key did not close the window";
  EXPECT_EQ(*status, 255) << gui->err();
  wait_for_no_windows();
}

// An IPv6 address in brackets, as OpenSSH writes it beside a port, with
// the port or without it (then -oPort gives it): each reaches the host.
TEST_F(GuiOnDesktop, ABracketedIpv6AddressReachesTheHost) {
  test_support::SshdSettings settings;
  settings.extra_config = {"ListenAddress ::1"};
  auto sshd = test_support::SshdServer::start(settings);
  if (!sshd) GTEST_SKIP() << "sshd did not start";
  std::string user = test_support::run_child({"id", "-un"}).value_or(test_support::ChildOutput{}).out;
  user = user.substr(0, user.find('\n'));
  const std::string port = std::to_string(sshd->port());
  const auto known_hosts = home_.path() / ".ssh" / "known_hosts";
  std::filesystem::create_directories(known_hosts.parent_path());
  std::ofstream(known_hosts) << "[::1]:" << port << " " << sshd->host_public_key() << "\n";
  const std::string key = sshd->make_client_key("gui");
  const std::vector<std::vector<std::string>> forms = {{user + "@[::1]:" + port},
                                                        {"-o", "Port=" + port, user + "@[::1]"}};
  for (const auto& form : forms) {
    const auto reached = home_.path() / ("reached-" + std::to_string(&form - forms.data()));
    std::vector<std::string> args{"ssh",          "-o", "userknownhostsfile=" + known_hosts.string(),
                                  "-o",           "identityfile=" + key,
                                  "-o",           "identityagent=" + (home_.path() / "no-agent").string()};
    args.insert(args.end(), form.begin(), form.end());
    args.insert(args.end(), {"--", "touch", reached.string()});
    auto gui = GuiProcess::start(args, env_);
    ASSERT_TRUE(gui);
    ASSERT_TRUE(wait_for_file(reached)) << form.back() << "\n" << gui->err();
    auto status = gui->wait_exit(kStartLimit);
    ASSERT_TRUE(status) << form.back() << ": the program did not end";
    EXPECT_EQ(*status, 0) << form.back() << "\n" << gui->err();
    wait_for_no_windows();
  }
}

// A session through a jump host, as `ssh -oProxyJump=jump` makes it: two
// servers, the jump host named in the user's ssh_config.
struct JumpedSsh {
  std::unique_ptr<test_support::SshdServer> target;
  std::unique_ptr<test_support::SshdServer> jump;
  std::vector<std::string> args;

  static std::optional<JumpedSsh> make(const test_support::TempDir& home) {
    JumpedSsh out;
    out.target = test_support::SshdServer::start();
    out.jump = test_support::SshdServer::start();
    if (!out.target || !out.jump) return std::nullopt;
    std::string user = test_support::run_child({"id", "-un"}).value_or(test_support::ChildOutput{}).out;
    user = user.substr(0, user.find('\n'));
    const auto known_hosts = home.path() / ".ssh" / "known_hosts";
    std::filesystem::create_directories(known_hosts.parent_path());
    std::ofstream(known_hosts) << "[127.0.0.1]:" << out.target->port() << " "
                               << out.target->host_public_key() << "\n[127.0.0.1]:" << out.jump->port()
                               << " " << out.jump->host_public_key() << "\n";
    const std::string no_agent = (home.path() / "no-agent").string();
    std::ofstream(home.path() / ".ssh" / "config")
        << "Host jump\n  HostName 127.0.0.1\n  Port " << out.jump->port() << "\n  IdentityFile "
        << out.jump->make_client_key("jump") << "\n  UserKnownHostsFile " << known_hosts.string()
        << "\n  IdentityAgent " << no_agent << "\n";
    out.args = {"ssh", "-o", "userknownhostsfile=" + known_hosts.string(), "-o",
                "identityfile=" + out.target->make_client_key("gui"), "-o", "identityagent=" + no_agent,
                "-o", "proxyjump=jump", user + "@127.0.0.1:" + std::to_string(out.target->port()), "--"};
    return out;
  }

  // The GUI running `script` on the target, its session threads telling of
  // their end in its log.
  std::optional<GuiProcess> start(const std::string& script, test_support::EnvOverrides env) const {
    env.push_back({"CORVANE_LOG", "corvane_ssh::sessioninner=trace"});
    std::vector<std::string> with_script = args;
    with_script.insert(with_script.end(), {"sh", "-c", script});
    return GuiProcess::start(with_script, env);
  }
};

std::size_t count_of(const std::string& text, std::string_view needle) {
  std::size_t count = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
  return count;
}

// Each session thread says so as it releases its session.
constexpr std::string_view kSessionReleased = "Dropping SessionInner";

// The program of a session through a jump host ends again and again, and
// the program with it: never by a signal, and each time after both session
// threads (the target's and the jump host's) have released their sessions.
TEST_F(GuiOnDesktop, AnSshSessionThroughAJumpHostEndsBeforeTheProgramDoes) {
  auto ssh = JumpedSsh::make(home_);
  if (!ssh) GTEST_SKIP() << "sshd did not start";
  for (int run = 0; run < 4; ++run) {
    auto gui = ssh->start("echo done-$((6*7))", env_);
    ASSERT_TRUE(gui);
    auto status = gui->wait_exit(kStartLimit);
    ASSERT_TRUE(status) << "run " << run << ": the program did not end\n" << gui->err();
    EXPECT_EQ(*status, 0) << "run " << run << " (-1: a signal)\n" << gui->err();
    EXPECT_EQ(count_of(gui->err(), kSessionReleased), 2u) << "run " << run << "\n" << gui->err();
    wait_for_no_windows();
  }
}

// The jump host stops answering, then the pane is closed: only the
// program's own end can end the two sessions now, and it does before the
// program's.
TEST_F(GuiOnDesktop, AnSshSessionWhoseJumpHostStoppedAnsweringEndsBeforeTheProgramDoes) {
  auto ssh = JumpedSsh::make(home_);
  if (!ssh) GTEST_SKIP() << "sshd did not start";
  auto gui = ssh->start("echo ready-$((6*7)); exec sleep 300", env_);
  ASSERT_TRUE(gui);
  ASSERT_EQ(wait_for_windows(1).size(), 1u) << "no window; stderr:\n" << gui->err();
  const auto socket = home_.path() / "runtime" / "tondrel-tty" / ("gui-sock-" + std::to_string(gui->pid()));
  std::string text;
  for (const auto until = std::chrono::steady_clock::now() + kStartLimit;
       text.find("ready-42") == std::string::npos && std::chrono::steady_clock::now() < until;
       std::this_thread::sleep_for(100ms)) {
    text = first_pane_text(socket);
  }
  ASSERT_NE(text.find("ready-42"), std::string::npos) << text << "\n" << gui->err();

  const std::vector<int> frozen = ssh->jump->connection_processes();
  ASSERT_FALSE(frozen.empty()) << "no process of the jump host's connection";
  for (int pid : frozen) ::kill(pid, SIGSTOP);
  auto client = test_support::ProtocolClient::connect(socket);
  ASSERT_TRUE(client) << client.error().to_string();
  (*client)->send(codec::KillPane{0});
  auto status = gui->wait_exit(kStartLimit);
  for (int pid : frozen) ::kill(pid, SIGCONT);
  ASSERT_TRUE(status) << "the program did not end\n" << gui->err();
  EXPECT_EQ(*status, 0) << gui->err();
  EXPECT_EQ(count_of(gui->err(), kSessionReleased), 2u) << gui->err();
}

}  // namespace
}  // namespace gui::app::testing
