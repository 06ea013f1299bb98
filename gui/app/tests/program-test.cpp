// The built tondrel-tty-gui as a person runs it: help, version and command
// line errors with their exit statuses, and under Xvfb with openbox the
// window with a program in it, the program's end ending the GUI, SIGTERM
// and SIGINT, a full-screen program's title, a triple click the GUI takes
// in late, start-up events, a second start handing its command over; on a
// bare display, a quiet first start that leaves nothing behind.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "gui/app/tests/gui-on-desktop.h"
#include "test-support/eventually.h"
#include "test-support/xvfb-server.h"

namespace gui::app::testing {
namespace {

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

// A listing of the keys of a configuration that did not load would be the
// defaults': the error is told instead, and the status says it failed.
TEST(GuiProgram, ShowKeysOfAConfigurationThatFailsToLoadSaysWhyAndFails) {
  const struct {
    const char* name;
    const char* script;
    const char* error;  // a part of what standard error says
  } cases[] = {
      {"a syntax error", "return { keys = {\n", "unexpected symbol near <eof>"},
      {"a key that names no key",
       "return { keys = { { key = 'NoSuchKey', mods = 'CTRL', action = 'Nop' } } }\n", "NoSuchKey"},
      {"an action that does not exist",
       "return { keys = { { key = 'a', mods = 'CTRL', action = 'NoSuchAction' } } }\n",
       "NoSuchAction"},
      {"modifiers that do not exist",
       "return { keys = { { key = 'a', mods = 'HYPERX', action = 'Nop' } } }\n", "HYPERX"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir home;
    auto env = private_home(home, {{"DISPLAY", ""}});
    std::filesystem::create_directories(home.path() / "config/tondrel-tty");
    std::ofstream(home.path() / "config/tondrel-tty/tondrel-tty.lua") << c.script;
    for (const char* form : {"text", "lua"}) {
      SCOPED_TRACE(form);
      auto shown =
          run_to_end(form == std::string("lua") ? std::vector<std::string>{"show-keys", "--lua"}
                                                : std::vector<std::string>{"show-keys"},
                     env);
      EXPECT_EQ(shown.status, 1);
      EXPECT_TRUE(shown.out.empty()) << shown.out.substr(0, 200);
      EXPECT_NE(shown.err.find("tondrel-tty.lua"), std::string::npos) << shown.err;
      EXPECT_NE(shown.err.find(c.error), std::string::npos) << shown.err;
    }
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

TEST_F(GuiOnDesktop, StartupEventsSeeTheCommandAndTheDomain) {
  const auto config = home_.path() / "events.lua";
  std::ofstream(config) << event_config(home_.path(), false);
  auto gui = GuiProcess::start({"--config-file", config.string(), "start", "--", "sleep", "60"}, env_);
  ASSERT_TRUE(gui);
  ASSERT_TRUE(wait_for_file(home_.path() / "attached")) << "gui-attached never ran; stderr:\n" << gui->err();
  EXPECT_EQ(test_support::read_file(home_.path() / "startup"), "sleep 60");
  EXPECT_TRUE(test_support::read_file(home_.path() / "attached").starts_with("local ")) << test_support::read_file(home_.path() / "attached");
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

}  // namespace
}  // namespace gui::app::testing
