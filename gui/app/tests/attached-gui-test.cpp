// tondrel-tty-gui attached to a real multiplexer server under Xvfb with
// openbox, driven and watched through `tondrel-tty cli` as a user does
// (against the server, or against the GUI's own socket to read what the
// window holds).

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "gui/app/tests/gui-process.h"
#include "test-support/child-process.h"
#include "test-support/eventually.h"
#include "test-support/listening-socket.h"
#include "test-support/private-runtime.h"
#include "test-support/x11-desktop.h"

namespace gui::app::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto kAttachLimit = 90s;

// How soon a GUI told to end has ended. ThreadSanitizer looks up the stacks
// of the GL driver's threads as they end, which on a loaded machine takes
// it tens of seconds of its own.
#if defined(__SANITIZE_THREAD__)
constexpr auto kEndLimit = kAttachLimit;
#else
constexpr auto kEndLimit = 2s;
#endif

std::string active_window_title(const test_support::EnvOverrides& env) {
  auto named = test_support::run_child({"xdotool", "getactivewindow", "getwindowname"}, env);
  return named ? named->out : "";
}

// The titles of the GUI's windows, one a line.
std::string window_titles(const test_support::EnvOverrides& env) {
  std::string titles;
  for (const auto& id : find_windows(env)) {
    auto named = test_support::run_child({"xdotool", "getwindowname", id}, env);
    if (named) titles += named->out;
  }
  return titles;
}

class AttachedGui : public ::testing::Test {
 protected:
  void SetUp() override {
    auto missing = test_support::X11Desktop::missing_programs(desktop_options_);
    if (!missing.empty()) GTEST_SKIP() << "missing " << missing.front();
    auto desktop = test_support::X11Desktop::start(desktop_options_);
    ASSERT_TRUE(desktop) << desktop.error().to_string();
    desktop_ = std::move(*desktop);
    // The private directories over the desktop's own home.
    env_ = desktop_->env();
    for (auto& entry : dirs_.env()) env_.push_back(std::move(entry));
    env_.push_back({"SHELL", "/bin/sh"});
    env_.push_back({"TONDREL_TTY_UNIX_SOCKET", ""});
    if (start_server_in_setup_) {
      ASSERT_NO_FATAL_FAILURE(start_server({"-n"}));
    }
  }

  // A daemonized server started with `args`.
  void start_server(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {TONDREL_MUX_SERVER_PROGRAM, "--daemonize"};
    argv.insert(argv.end(), args.begin(), args.end());
    auto started = test_support::run_child(test_support::RunOptions{.argv = argv,
                                                                    .env = env_,
                                                                    .environment = std::nullopt,
                                                                    .working_directory = {},
                                                                    .error = test_support::ErrorStream::Pipe,
                                                                    .quiet_timeout = std::nullopt});
    ASSERT_TRUE(started && started->exit_status == 0) << (started ? started->err : "not started");
    server_ = test_support::read_pid_file(dirs_.runtime() / "pid");
    ASSERT_TRUE(server_.has_value());
  }

  // The server killed, and ended with all its threads: until then it holds
  // the pid file's lock, and a server started meanwhile refuses to run.
  void kill_server() {
    ASSERT_EQ(::kill(*server_, SIGKILL), 0);
    const pid_t killed = *std::exchange(server_, std::nullopt);
    ASSERT_TRUE(test_support::eventually([&] { return test_support::process_ended(killed); },
                                         kAttachLimit))
        << "the killed server still runs";
  }

  void TearDown() override {
    gui_.reset();
    if (server_) ::kill(*server_, SIGKILL);
  }

  test_support::ChildOutput cli(const std::vector<std::string>& args) const {
    return cli_at(args, {});
  }

  // `cli` against the attached GUI's own socket instead of the server's.
  test_support::ChildOutput gui_cli(const std::vector<std::string>& args) const {
    const auto socket = dirs_.runtime() / ("gui-sock-" + std::to_string(gui_->pid()));
    return cli_at(args, socket.string());
  }

  // `cli` as run outside the panes: a running GUI's link comes first.
  test_support::ChildOutput outside_cli(const std::vector<std::string>& args) const {
    return cli_at(args, {}, std::nullopt);
  }

  test_support::ChildOutput cli_at(const std::vector<std::string>& args, const std::string& socket,
                                   std::optional<std::string> choice = "") const {
    test_support::RunOptions options;
    options.argv = {TONDREL_TTY_PROGRAM, "-n", "cli"};
    // The GUI's socket is never auto-started over: a server there would
    // outlive the test.
    if (choice && choice->empty()) choice = socket.empty() ? "--prefer-mux" : "--no-auto-start";
    if (choice) options.argv.push_back(*choice);
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    options.env = env_;
    for (auto& [name, value] : options.env) {
      if (name == "TONDREL_TTY_UNIX_SOCKET") value = socket;
    }
    options.error = test_support::ErrorStream::Pipe;
    options.quiet_timeout = cli_quiet_timeout_;
    auto out = test_support::run_child(options);
    return out ? *out : test_support::ChildOutput{};
  }

  // Starts `tondrel-tty-gui connect unix` (or with `args`) and waits until
  // its window is the active one.
  void attach(const std::vector<std::string>& args = {"-n", "connect", "unix"}) {
    std::string window;
    ASSERT_NO_FATAL_FAILURE(start_gui(args, window));
    ASSERT_TRUE(desktop_->wait_until_active(static_cast<std::uint32_t>(std::stoul(window))))
        << "the window never became active";
  }

  // Starts the GUI with `args` and waits for its window, whose id it gives.
  void start_gui(const std::vector<std::string>& args, std::string& window) {
    auto started = GuiProcess::start(args, env_);
    ASSERT_TRUE(started);
    gui_.emplace(std::move(*started));
    std::vector<std::string> windows;
    ASSERT_TRUE(test_support::eventually(
        [&] {
          windows = find_windows(env_);
          return !windows.empty();
        },
        kAttachLimit))
        << "no window appeared; stderr:\n" << gui_->err();
    window = windows.front();
  }

  // The shape of a `list --format json` listing: per window, the number of
  // panes of each of its tabs, windows and tabs in id order ("[[2],[1]]").
  std::string layout(const test_support::ChildOutput& listing) const {
    return jq(listing, "group_by(.window_id) | map(group_by(.tab_id) | map(length))");
  }

  // What the jq `filter` makes of a `list --format json` listing.
  std::string jq(const test_support::ChildOutput& listing, const std::string& filter) const {
    const auto file = dirs_.root() / "listing.json";
    std::ofstream(file) << listing.out;
    auto read = test_support::run_child({"jq", "-c", filter, file.string()});
    return read && read->exit_status == 0 ? read->out : "unreadable: " + listing.out + listing.err;
  }

  // Waits until the GUI shows the server's windows, tabs and panes.
  void expect_gui_follows_server(const std::string& expected) {
    EXPECT_EQ(layout(cli({"list", "--format", "json"})), expected) << "the server's layout";
    std::string shown;
    EXPECT_TRUE(test_support::eventually(
        [&] {
          shown = layout(gui_cli({"list", "--format", "json"}));
          return shown == expected;
        },
        10s))
        << "the GUI shows " << shown << " where the server has " << expected;
  }
  std::map<std::string, std::string> texts_in_gui() const;
  // What the X window shows, through ImageMagick's import.
  struct WindowPixels {
    std::size_t width = 0;
    std::size_t height = 0;
    std::string rgb;
    bool red(std::size_t x, std::size_t y) const {
      const auto* p = reinterpret_cast<const unsigned char*>(rgb.data() + (y * width + x) * 3);
      return p[0] > 200 && p[1] < 60 && p[2] < 60;
    }
    std::size_t red_count() const {
      std::size_t n = 0;
      for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) n += red(x, y) ? 1 : 0;
      }
      return n;
    }
  };
  WindowPixels window_pixels(const std::string& window) const;
  // Whether list-clients, which it leaves in `clients`, gives pane 0 as
  // the GUI's focused pane.
  bool server_knows_pane_0(std::string& clients) const;
  // Waits until the GUI has settled on the server.
  void settle();
  std::string pane_showing(const std::string& text, std::string& shown);

  // How long a `cli` run may wait for more output before it gives nothing
  // (exit status -1); none: as long as it runs.
  std::optional<std::chrono::milliseconds> cli_quiet_timeout_;
  // Set by a fixture's constructor, before SetUp starts the desktop.
  test_support::X11DesktopOptions desktop_options_;
  bool start_server_in_setup_ = true;
  test_support::PrivateRuntime dirs_;
  std::unique_ptr<test_support::X11Desktop> desktop_;
  test_support::EnvOverrides env_;
  std::optional<pid_t> server_;
  std::optional<GuiProcess> gui_;
};

// list-clients showed no focus for the attached window, and every command
// without --pane-id run outside the panes failed to find the focused pane.
TEST_F(AttachedGui, TheServerLearnsThePaneTheWindowShows) {
  attach();
  std::string clients;
  EXPECT_TRUE(test_support::eventually([&] { return server_knows_pane_0(clients); }, kAttachLimit))
      << clients;
  auto text = cli({"get-text"});
  EXPECT_EQ(text.exit_status, 0) << text.err;
}

// The user variables a program of the server sets reach the window as the
// server's alerts: each one runs the window's handler once, in order,
// however the sequences end and however many one write holds.
TEST_F(AttachedGui, EachUserVariableOfOneWriteOnTheServerRunsTheHandlerOnce) {
  const auto seen = dirs_.root() / "seen";
  const auto config = dirs_.root() / "user-vars.lua";
  std::ofstream(config) << fmt::format(
      "local corvane = require 'corvane'\n"
      "corvane.on('user-var-changed', function(window, pane, name, value)\n"
      "  local file = io.open([[{}]], 'a')\n"
      "  file:write(name .. '=' .. value .. '\\n')\n"
      "  file:close()\n"
      "end)\n"
      "return {{}}\n",
      seen.string());
  ASSERT_NO_FATAL_FAILURE(attach({"--config-file", config.string(), "connect", "unix"}));
  ASSERT_NO_FATAL_FAILURE(settle());
  const auto read_seen = [&] {
    std::ifstream in(seen);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // 1, 22 and 333 in base64 (two, one and no padding bytes), ended by BEL,
  // ST and BEL, in one printf of the server's pane.
  const auto sent = cli({"send-text", "--pane-id", "0", "--no-paste",
                         "printf '\\033]1337;SetUserVar=a=MQ==\\007\\033]1337;SetUserVar=b=MjI="
                         "\\033\\\\\\033]1337;SetUserVar=c=MzMz\\007'\n"});
  ASSERT_EQ(sent.exit_status, 0) << sent.err;
  EXPECT_TRUE(test_support::eventually(
      [&] { return read_seen().find("c=333") != std::string::npos; }, kAttachLimit))
      << "seen: " << read_seen() << "\nstderr:\n"
      << gui_->err();
  // Time for a run too many to come.
  EXPECT_TRUE(
      test_support::holds_throughout([&] { return read_seen() == "a=1\nb=22\nc=333\n"; }, 2s))
      << read_seen();
}

// A pane of the server whose program never reads was sent 10 MiB, by a
// SendString binding of the window and by `cli send-text`: the server's
// main thread waited for the program to read, and the window for the
// server's answer, so that nothing typed anywhere arrived. The text waits
// in the pane's own queue; the window's other pane echoes what is typed.
TEST_F(AttachedGui, TheWindowGoesOnWhileAPaneOfItsServerNeverReads) {
  // A server held up shows as a run that gives nothing.
  cli_quiet_timeout_ = std::chrono::milliseconds(kAttachLimit);
  const auto split = cli({"split-pane", "--pane-id", "0", "--right", "--", "bash", "-c",
                          "stty raw -echo; exec sleep 1000"});
  ASSERT_EQ(split.exit_status, 0) << split.err;
  const std::string stalled = split.out.substr(0, split.out.find('\n'));
  ASSERT_EQ(cli({"activate-pane", "--pane-id", stalled}).exit_status, 0);
  const auto text = dirs_.root() / "text";
  std::ofstream(text) << std::string(std::size_t{10} << 20, 'b');
  const auto config = dirs_.root() / "bindings.lua";
  std::ofstream(config)
      << "return { keys = {\n"
         "  { key = 'F5', action = { SendString = string.rep('a', 10 * 1024 * 1024) } },\n"
         "  { key = 'F6', action = { ActivatePaneDirection = 'Left' } },\n"
         "} }\n";
  attach({"--config-file", config.string(), "connect", "unix"});
  std::string listed;
  ASSERT_TRUE(test_support::eventually(
      [&] {
        return (listed = layout(gui_cli({"list", "--format", "json"}))) == "[[2]]\n";
      },
      kAttachLimit))
      << listed;

  ASSERT_EQ(test_support::run_child({"xdotool", "key", "F5"}, env_)->exit_status, 0);
  auto sending = std::async(std::launch::async, [&] {
    test_support::RunOptions options;
    options.argv = {
        "sh",
        "-c",
        "exec \"$0\" -n cli --prefer-mux send-text --no-paste --pane-id \"$1\" < \"$2\"",
        TONDREL_TTY_PROGRAM,
        stalled,
        text.string()};
    options.env = env_;
    options.error = test_support::ErrorStream::Pipe;
    options.quiet_timeout = std::chrono::milliseconds(kAttachLimit);
    return test_support::run_child(options);
  });
  ASSERT_EQ(test_support::run_child({"xdotool", "key", "F6"}, env_)->exit_status, 0);
  ASSERT_EQ(test_support::run_child({"xdotool", "type", "echo typed-past\n"}, env_)->exit_status,
            0);
  EXPECT_TRUE(test_support::eventually(
      [&] {
        return cli({"get-text", "--pane-id", "0"}).out.find("\ntyped-past\n") != std::string::npos;
      },
      kAttachLimit))
      << "what was typed never reached the other pane:\n"
      << cli({"get-text", "--pane-id", "0"}).out << "stderr:\n"
      << gui_->err();
  const auto sent = sending.get();
  ASSERT_TRUE(sent) << "send-text never returned";
  // The binding's text and this one do not both fit beside each other.
  EXPECT_TRUE(sent->exit_status == 0 ||
              sent->err.find("not reading its input") != std::string::npos)
      << sent->err;
}

// list-clients showed the workspace "default" for a GUI attached with
// --workspace, and again after the GUI's workspace was renamed, while the
// window followed: the column shows the workspace the window shows.
TEST_F(AttachedGui, ClientsListTheWorkspaceTheWindowShows) {
  attach({"-n", "connect", "unix", "--workspace", "renamed"});
  const std::string filter =
      ".[] | select(.pid == " + std::to_string(gui_->pid()) + ") | .workspace";
  const auto workspace_of_gui = [&] {
    const auto file = dirs_.root() / "clients.json";
    std::ofstream(file, std::ios::trunc) << cli({"list-clients", "--format", "json"}).out;
    auto read = test_support::run_child({"jq", "-r", filter, file.string()});
    return read ? read->out : "";
  };
  std::string shown;
  EXPECT_TRUE(test_support::eventually([&] { return (shown = workspace_of_gui()) == "renamed\n"; },
                                       kAttachLimit))
      << "list-clients shows " << shown << cli({"list-clients"}).out;

  auto renamed = cli({"rename-workspace", "--workspace", "renamed", "other"});
  ASSERT_EQ(renamed.exit_status, 0) << renamed.err;
  std::string listed;
  EXPECT_TRUE(test_support::eventually(
      [&] {
        listed = gui_cli({"list"}).out;
        return listed.find(" other ") != std::string::npos;
      },
      kAttachLimit))
      << "the window did not follow: " << listed << "; stderr:\n" << gui_->err();
  EXPECT_EQ(workspace_of_gui(), "other\n") << cli({"list-clients"}).out;
}

// A window manager that gives a new window no focus, or gives it to another
// window first, left the server without a focused pane for the GUI: the
// window reported its pane only once it had the keyboard focus. An attached
// window reports the pane it shows, focused or not.
class UnfocusedAttachedGui : public AttachedGui {
 protected:
  UnfocusedAttachedGui() {
    desktop_options_.window_manager_config =
        "<?xml version=\"1.0\"?>\n"
        "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">"
        "<focus><focusNew>no</focusNew></focus></openbox_config>\n";
  }
};

TEST_F(UnfocusedAttachedGui, TheServerLearnsThePaneAWindowShowsWithoutTheFocus) {
  std::string window;
  ASSERT_NO_FATAL_FAILURE(start_gui({"-n", "connect", "unix"}, window));
  std::string clients;
  EXPECT_TRUE(test_support::eventually([&] { return server_knows_pane_0(clients); }, kAttachLimit))
      << clients;
  const auto active = test_support::run_child({"xdotool", "getactivewindow"}, env_);
  EXPECT_TRUE(!active || active->out != window + "\n") << "the window had the focus";
}

// The panes kept the server's assumed cells (8 by 16 pixels, no dpi) while
// the window drew larger ones, so that images came out scaled: every pane,
// split or not, takes the window's cell size and dpi on attach.
TEST_F(AttachedGui, ThePanesTakeTheWindowsPixelSizeOnAttach) {
  ASSERT_EQ(cli({"split-pane", "--pane-id", "0", "--right", "--", "sh"}).exit_status, 0);
  attach();
  const auto listing = dirs_.root() / "panes.json";
  std::string sizes;
  EXPECT_TRUE(test_support::eventually(
      [&] {
        std::ofstream(listing) << cli({"list", "--format", "json"}).out;
        auto read = test_support::run_child(
            {"jq", "-r",
             "[.[] | .size | (.pixel_width / .cols | tostring) + \"x\" + (.pixel_height / .rows | tostring) + "
             "\"@\" + (.dpi | tostring)] | unique | join(\" \")",
             listing.string()});
        sizes = read ? read->out : "";
        // One cell size for both panes, not the assumed one, with a dpi.
        return !sizes.empty() && sizes.find(' ') == std::string::npos && !sizes.starts_with("8x16@") &&
               sizes.find("@0") == std::string::npos;
      },
      kAttachLimit))
      << "cell sizes of the panes: " << sizes;
}

// A re-attached window opened on its first tab whatever tab the server
// had active in that window.
TEST_F(AttachedGui, TheWindowOpensOnTheTabTheServerHasActive) {
  const auto spawned = cli({"spawn", "--pane-id", "0", "--", "sh"});
  ASSERT_EQ(spawned.exit_status, 0) << spawned.err;
  ASSERT_EQ(spawned.out, "1\n");
  ASSERT_EQ(cli({"activate-tab", "--pane-id", "0", "--tab-index", "1"}).exit_status, 0);
  attach();
  std::string title;
  EXPECT_TRUE(test_support::eventually(
      [&] {
        title = active_window_title(env_);
        return title.starts_with("[2/2]");
      },
      10s))
      << "the window's title: " << title;
  std::string clients;
  EXPECT_TRUE(test_support::eventually(
      [&] {
        clients = cli({"list-clients", "--format", "json"}).out;
        return clients.find("\"focused_pane_id\": 1") != std::string::npos;
      },
      kAttachLimit))
      << clients;
}

// A shell of the server reported its directory for another host, as one
// reached over ssh does: a tab the window opened beside it started in that
// directory as though it were this machine's. One on this machine is kept.
TEST_F(AttachedGui, ANewTabStartsInTheReportedDirectoryOnlyWhenItIsOnThisMachine) {
  attach();
  struct Case {
    std::string host;
    bool starts_there;
  };
  const Case cases[] = {{"otherhost", false}, {"localhost", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    const auto reported = dirs_.root() / ("reported-by-" + c.host);
    std::filesystem::create_directories(reported);
    const std::string url = "file://" + c.host + reported.string();
    const auto sent = cli(
        {"send-text", "--pane-id", "0", "--no-paste", "printf '\\033]7;" + url + "\\033\\\\'\n"});
    ASSERT_EQ(sent.exit_status, 0) << sent.err;
    // The window's own pane ids are not the server's; it shows that pane only.
    std::string shown;
    ASSERT_TRUE(test_support::eventually(
        [&] {
          shown = jq(gui_cli({"list", "--format", "json"}), "[.[].cwd]");
          return shown.find(reported.string()) != std::string::npos;
        },
        kAttachLimit))
        << "the window never showed the reported directory: " << shown;

    ASSERT_EQ(test_support::run_child({"xdotool", "key", "ctrl+shift+t"}, env_)->exit_status, 0);
    const std::string new_cwd = "[.[] | select(.pane_id != 0) | .cwd]";
    std::string started;
    ASSERT_TRUE(test_support::eventually(
        [&] {
          started = jq(cli({"list", "--format", "json"}), new_cwd);
          return started.starts_with("[\"file://");
        },
        kAttachLimit))
        << "no new tab with a directory: " << started;
    EXPECT_EQ(started.find(reported.string()) != std::string::npos, c.starts_there) << started;

    const std::string new_pane =
        jq(cli({"list", "--format", "json"}), ".[] | select(.pane_id != 0) | .pane_id");
    ASSERT_EQ(cli({"kill-pane", "--pane-id", new_pane.substr(0, new_pane.find('\n'))}).exit_status,
              0);
    expect_gui_follows_server("[[1]]\n");
  }
}

// Tabs and windows the server removed or emptied stayed in the attached
// GUI (a window titled [3/4] over two tabs), clicking them went elsewhere.
TEST_F(AttachedGui, TheWindowFollowsTabsAndWindowsTheServerMovesOrRemoves) {
  ASSERT_EQ(cli({"split-pane", "--pane-id", "0", "--right", "--", "sh"}).exit_status, 0);
  ASSERT_EQ(cli({"split-pane", "--pane-id", "0", "--bottom", "--", "sh"}).exit_status, 0);
  attach();
  expect_gui_follows_server("[[3]]\n");

  struct Step {
    std::vector<std::string> args;
    std::string layout;
  };
  const Step steps[] = {
      {{"move-pane-to-new-tab", "--pane-id", "1"}, "[[2,1]]\n"},
      // The tab of pane 1 is left empty and goes.
      {{"split-pane", "--pane-id", "0", "--move-pane-id", "1"}, "[[3]]\n"},
      {{"move-pane-to-new-tab", "--pane-id", "2", "--new-window"}, "[[2],[1]]\n"},
      {{"move-pane-to-new-tab", "--pane-id", "1", "--window-id", "1"}, "[[1],[1,1]]\n"},
      {{"split-pane", "--pane-id", "0", "--move-pane-id", "2"}, "[[2],[1]]\n"},
      // The second window is emptied and goes.
      {{"split-pane", "--pane-id", "0", "--move-pane-id", "1"}, "[[3]]\n"},
      {{"move-pane-to-new-tab", "--pane-id", "2", "--new-window"}, "[[2],[1]]\n"},
      // Its only pane ended, the window goes too.
      {{"kill-pane", "--pane-id", "2"}, "[[2]]\n"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(fmt::format("{}", fmt::join(step.args, " ")));
    const auto done = cli(step.args);
    ASSERT_EQ(done.exit_status, 0) << done.err;
    expect_gui_follows_server(step.layout);
  }
  EXPECT_TRUE(test_support::eventually([&] { return find_windows(env_).size() == 1; }, 10s))
      << "the emptied window stayed open";
  // Dropping its copies of the gone tabs ended none of the moved panes.
  EXPECT_EQ(layout(cli({"list", "--format", "json"})), "[[2]]\n");
}

// After a GUI died, `cli` outside the panes followed its per-display link
// to the socket nobody served any more and failed, while the server and the
// GUI attached to it ran on: a link whose socket refuses is passed over,
// and the next GUI that starts takes it.
TEST_F(AttachedGui, CliPassesOverTheLinkOfAGuiThatDied) {
  // Two panes on the server, one in each GUI started here: each listing
  // tells whom it came from.
  ASSERT_EQ(cli({"split-pane", "--pane-id", "0", "--right", "--", "sh"}).exit_status, 0);
  attach();
  const auto link = dirs_.runtime() / ("x11-" + desktop_->display() + "-org.tondrel.tty");
  auto published_by = [&](const GuiProcess& gui) {
    std::error_code error;
    const auto target = std::filesystem::read_symlink(link, error);
    return !error && target.filename() == "gui-sock-" + std::to_string(gui.pid()) &&
           test_support::unix_socket_listening(target);
  };
  {
    auto died = GuiProcess::start({"start"}, env_);
    ASSERT_TRUE(died);
    ASSERT_TRUE(test_support::eventually([&] { return published_by(*died); }, kAttachLimit))
        << "the GUI published no link; stderr:\n"
        << died->err();
    ASSERT_EQ(::kill(died->pid(), SIGKILL), 0);
    ASSERT_TRUE(died->wait_exit(10s).has_value());
  }
  ASSERT_TRUE(std::filesystem::is_symlink(link)) << "the dead GUI's link went";

  const auto listed = outside_cli({"list", "--format", "json"});
  EXPECT_EQ(listed.exit_status, 0) << listed.err;
  EXPECT_EQ(layout(listed), "[[2]]\n") << "not the server's panes";

  auto next = GuiProcess::start({"start"}, env_);
  ASSERT_TRUE(next);
  EXPECT_TRUE(test_support::eventually([&] { return published_by(*next); }, kAttachLimit))
      << "the next GUI left the dead one's link; stderr:\n"
      << next->err();
  // A link where a GUI answers is followed.
  EXPECT_EQ(layout(outside_cli({"list", "--format", "json"})), "[[1]]\n")
      << "not the new GUI's panes";
}

// Two GUIs on one server, each with a window on the server's pane, with
// room on the screen for windows of 1200 by 800 pixels.
class TwoAttachedGuis : public AttachedGui {
 protected:
  TwoAttachedGuis() {
    desktop_options_.width = 1600;
    desktop_options_.height = 1000;
  }

  // The first GUI, settled (its window's size in force on the server), then
  // the second, once the server knows the pane each window shows.
  void attach_both() {
    ASSERT_NO_FATAL_FAILURE(attach());
    ASSERT_NO_FATAL_FAILURE(settle());
    first_ = find_windows(env_).front();
    auto started = GuiProcess::start({"-n", "connect", "unix"}, env_);
    ASSERT_TRUE(started);
    second_gui_.emplace(std::move(*started));
    ASSERT_TRUE(test_support::eventually(
        [&] {
          for (const auto& id : find_windows(env_)) {
            if (id != first_) second_ = id;
          }
          return !second_.empty();
        },
        kAttachLimit))
        << "no second window; stderr:\n" << second_gui_->err();
    std::string clients;
    ASSERT_TRUE(test_support::eventually(
        [&] {
          clients = cli({"list-clients", "--format", "json"}).out;
          const auto first_focus = clients.find("\"focused_pane_id\": 0");
          return first_focus != std::string::npos &&
                 clients.find("\"focused_pane_id\": 0", first_focus + 1) != std::string::npos;
        },
        kAttachLimit))
        << clients;
  }

  // "COLSxROWS" of the first entry that `filter` picks from a `list
  // --format json` listing.
  std::string size_in(const test_support::ChildOutput& listing, const std::string& filter) const {
    const auto file = dirs_.root() / "sizes.json";
    std::ofstream(file) << listing.out;
    auto read = test_support::run_child(
        {"jq", "-r", "[" + filter + "][0].size | \"\\(.cols)x\\(.rows)\"", file.string()});
    return read && read->exit_status == 0 ? read->out : "";
  }

  std::string server_size() const { return size_in(cli({"list", "--format", "json"}), ".[0]"); }

  // Resizes `window` and waits for the server's tab to take a size it did
  // not have.
  std::string resize(const std::string& window, int width, int height) {
    const auto before = server_size();
    resize_window(window, width, height);
    std::string now;
    EXPECT_TRUE(test_support::eventually(
        [&] {
          now = server_size();
          return !now.empty() && now != before;
        },
        kAttachLimit))
        << "the server kept " << before;
    return now;
  }

  void resize_window(const std::string& window, int width, int height) {
    const auto done = test_support::run_child(
        {"xdotool", "windowsize", "--sync", window, std::to_string(width), std::to_string(height)}, env_);
    EXPECT_TRUE(done && done->exit_status == 0);
  }

  // Types a line into `window`, waits for the server's pane to show it,
  // and then for the server's tab to have `size`.
  void expect_typing_sets(const std::string& window, const std::string& size, const char* what) {
    ASSERT_EQ(test_support::run_child({"xdotool", "windowactivate", "--sync", window}, env_)->exit_status, 0);
    ASSERT_TRUE(desktop_->wait_until_active(static_cast<std::uint32_t>(std::stoul(window))));
    const std::string line = "true typed" + std::to_string(++typed_);
    ASSERT_EQ(test_support::run_child({"xdotool", "type", "--window", window, line + "\n"}, env_)->exit_status, 0);
    ASSERT_TRUE(test_support::eventually(
        [&] { return cli({"get-text", "--pane-id", "0"}).out.find(line) != std::string::npos; }, kAttachLimit))
        << "the pane never showed " << line;
    std::string now;
    EXPECT_TRUE(test_support::eventually([&] { return (now = server_size()) == size; }, kAttachLimit))
        << "typing in " << what << " left the pane at " << now << ", not " << size;
  }

  // "WIDTHxHEIGHT" of an X window.
  std::string window_geometry(const std::string& window) const {
    auto shell = test_support::run_child({"xdotool", "getwindowgeometry", "--shell", window}, env_);
    if (!shell) return "";
    std::map<std::string, std::string> values;
    std::size_t start = 0;
    while (start < shell->out.size()) {
      const auto end = std::min(shell->out.find('\n', start), shell->out.size());
      const std::string line = shell->out.substr(start, end - start);
      if (const auto equals = line.find('='); equals != std::string::npos) {
        values[line.substr(0, equals)] = line.substr(equals + 1);
      }
      start = end + 1;
    }
    return values["WIDTH"] + "x" + values["HEIGHT"];
  }

  std::string first_, second_;
  std::optional<GuiProcess> second_gui_;
  int typed_ = 0;
};

// Between two windows of different sizes on one server's pane, the window
// that last typed or resized has its size, as tmux's window-size latest. A
// window that never resized (it attached at the size the tab had), or took
// the size the tab had from the other window, never told the server its
// size, so that typing in it left the pane cut to the other window's.
TEST_F(TwoAttachedGuis, ThePaneTakesTheSizeOfTheWindowThatLastTypedOrResized) {
  ASSERT_NO_FATAL_FAILURE(attach_both());
  const auto initial = server_size();
  const auto small = resize(first_, 620, 420);
  ASSERT_NE(small, initial);
  expect_typing_sets(second_, initial, "the window that never resized");
  expect_typing_sets(first_, small, "the small window");

  const auto large = resize(second_, 1200, 800);
  ASSERT_NE(large, small);
  expect_typing_sets(first_, small, "the small window");
  expect_typing_sets(second_, large, "the large window");

  // The first window takes the size the tab has from the second: the
  // server's tab does not change, and typing there keeps it.
  resize_window(first_, 1200, 800);
  expect_typing_sets(first_, large, "the window resized to the tab's size");
}

// The window that lost its server grew to the other window's size: the
// notice of the loss joined it at the size the server's tab had, which the
// larger window had set. The notice takes the window's size instead.
TEST_F(TwoAttachedGuis, AWindowKeepsItsSizeWhenTheServerGoes) {
  ASSERT_NO_FATAL_FAILURE(attach_both());
  const auto small = resize(first_, 600, 400);
  ASSERT_NE(resize(second_, 1200, 800), small);
  const auto geometry = window_geometry(first_);
  ASSERT_NO_FATAL_FAILURE(kill_server());

  std::string shown;
  const auto notice = pane_showing("Press a key to close this window", shown);
  ASSERT_FALSE(notice.empty());
  std::string size;
  EXPECT_TRUE(test_support::eventually(
      [&] {
        size = size_in(gui_cli({"list", "--format", "json"}), ".[] | select(.pane_id == " + notice + ")");
        return size == small;
      },
      kAttachLimit))
      << "the notice is " << size << " in a window of " << small;
  EXPECT_EQ(window_geometry(first_), geometry);
}

// The text of every pane the attached GUI holds, by pane id.
std::map<std::string, std::string> AttachedGui::texts_in_gui() const {
  std::map<std::string, std::string> texts;
  const auto panes = gui_cli({"list", "--format", "json"}).out;
  for (std::size_t at = panes.find("\"pane_id\": "); at != std::string::npos;
       at = panes.find("\"pane_id\": ", at + 1)) {
    const auto id = std::to_string(std::stoul(panes.substr(at + 11)));
    texts[id] = gui_cli({"get-text", "--pane-id", id}).out;
  }
  return texts;
}

AttachedGui::WindowPixels AttachedGui::window_pixels(const std::string& window) const {
  const auto shot = dirs_.root() / "window.ppm";
  auto taken = test_support::run_child({"import", "-window", window, "-depth", "8", shot.string()}, env_);
  if (!taken || taken->exit_status != 0) return {};
  const std::string ppm = test_support::read_file(shot);
  std::istringstream header(ppm);
  std::string magic;
  WindowPixels pixels;
  std::size_t depth = 0;
  header >> magic >> pixels.width >> pixels.height >> depth;
  if (!header || magic != "P6" || depth != 255) return {};
  // One white-space character ends the header.
  const auto start = static_cast<std::size_t>(header.tellg()) + 1;
  if (ppm.size() < start + pixels.width * pixels.height * 3) return {};
  pixels.rgb = ppm.substr(start, pixels.width * pixels.height * 3);
  return pixels;
}

bool AttachedGui::server_knows_pane_0(std::string& clients) const {
  clients = cli({"list-clients", "--format", "json"}).out;
  return clients.find("\"focused_pane_id\": 0") != std::string::npos;
}

void AttachedGui::settle() {
  // Attached and settled: the server knows the window's pane, and the
  // GUI's own socket answers.
  std::string clients;
  ASSERT_TRUE(test_support::eventually(
      [&] { return server_knows_pane_0(clients) && gui_cli({"list"}).exit_status == 0; },
      kAttachLimit))
      << "the GUI never settled; stderr:\n"
      << gui_->err();
}

// The pane that shows `text`, once one does; empty when none did in time
// or the GUI ended.
std::string AttachedGui::pane_showing(const std::string& text, std::string& shown) {
  std::string found;
  EXPECT_TRUE(test_support::eventually(
      [&] {
        if (gui_->wait_exit(0ms)) return true;
        shown.clear();
        for (const auto& [id, pane] : texts_in_gui()) {
          shown += pane;
          if (pane.find(text) != std::string::npos) found = id;
        }
        return !found.empty();
      },
      kAttachLimit))
      << "the window showed: " << shown << "\nstderr:\n"
      << gui_->err();
  return found;
}

// The window closed without a word, with status 0, when its server died:
// it now says so plainly and stays until a key in that notice, the lost
// pane marked as such, and the GUI then ends with a failure, the window
// having been its only one.
TEST_F(AttachedGui, ALostServerIsToldAndTheWindowWaitsForAKeyInTheNotice) {
  attach();
  ASSERT_NO_FATAL_FAILURE(settle());
  ASSERT_NO_FATAL_FAILURE(kill_server());

  std::string shown;
  const auto notice = pane_showing("Press a key to close this window", shown);
  ASSERT_FALSE(notice.empty());
  const auto texts = texts_in_gui();
  const std::string& text = texts.at(notice);
  EXPECT_TRUE(text.starts_with("Lost the connection to the server unix\n")) << text;
  EXPECT_EQ(text.find("PDU"), std::string::npos) << text;
  // The lost pane keeps its rows under a notice of its own.
  ASSERT_EQ(texts.size(), 2u) << shown;
  for (const auto& [id, pane] : texts) {
    if (id == notice) continue;
    EXPECT_TRUE(pane.starts_with(" Lost the connection to the server unix\n")) << pane;
  }
  EXPECT_FALSE(gui_->wait_exit(500ms).has_value()) << "the window went before a key";

  // Control+PageUp switches to the lost pane's tab and closes nothing; a
  // key there goes nowhere.
  ASSERT_TRUE(active_window_title(env_).starts_with("[2/2]")) << active_window_title(env_);
  ASSERT_EQ(test_support::run_child({"xdotool", "key", "ctrl+Prior"}, env_)->exit_status, 0);
  EXPECT_TRUE(test_support::eventually([&] { return active_window_title(env_).starts_with("[1/2]"); },
                                       10s))
      << active_window_title(env_);
  ASSERT_EQ(test_support::run_child({"xdotool", "key", "x"}, env_)->exit_status, 0);
  EXPECT_FALSE(gui_->wait_exit(500ms).has_value()) << "a key outside the notice closed it";
  EXPECT_EQ(texts_in_gui().size(), 2u);

  ASSERT_EQ(test_support::run_child({"xdotool", "key", "ctrl+Next"}, env_)->exit_status, 0);
  EXPECT_TRUE(test_support::eventually([&] { return active_window_title(env_).starts_with("[2/2]"); },
                                       10s))
      << active_window_title(env_);
  ASSERT_EQ(test_support::run_child({"xdotool", "key", "space"}, env_)->exit_status, 0);
  const auto status = gui_->wait_exit(kAttachLimit);
  ASSERT_TRUE(status.has_value()) << "the GUI did not end after the key";
  EXPECT_EQ(*status, 1) << gui_->err();
}

// With a tab of another domain in the window, the key in the notice takes
// only the lost server's tabs away.
TEST_F(AttachedGui, ALostServerLeavesTheTabsOfOtherDomains) {
  attach();
  ASSERT_NO_FATAL_FAILURE(settle());
  const auto remote = texts_in_gui();
  ASSERT_EQ(remote.size(), 1u);
  const auto local =
      gui_cli({"spawn", "--pane-id", remote.begin()->first, "--domain-name", "local", "--", "sh"});
  ASSERT_EQ(local.exit_status, 0) << local.err;
  ASSERT_NO_FATAL_FAILURE(kill_server());

  std::string shown;
  const auto notice = pane_showing("Press a key to close the tabs of unix", shown);
  ASSERT_FALSE(notice.empty());
  ASSERT_EQ(test_support::run_child({"xdotool", "key", "space"}, env_)->exit_status, 0);
  std::map<std::string, std::string> left;
  EXPECT_TRUE(test_support::eventually(
      [&] {
        left = texts_in_gui();
        return left.size() == 1;
      },
      kAttachLimit))
      << left.size() << " panes are left";
  EXPECT_EQ(left.begin()->first + "\n", local.out);
  EXPECT_FALSE(gui_->wait_exit(0ms).has_value()) << gui_->err();
}

// A GUI told to end while the notice of its lost server waited for a key
// took its windows down and never ended: its exit joined the thread that
// waited for the key in a window that was gone. Every road out ends it.
TEST_F(AttachedGui, AGuiWhoseServerWasLostEndsWhenToldTo) {
  struct Road {
    const char* name;
    std::function<void(const GuiProcess&)> take;
  };
  const Road roads[] = {
      {"SIGTERM", [](const GuiProcess& gui) { ASSERT_EQ(::kill(gui.pid(), SIGTERM), 0); }},
      {"SIGINT", [](const GuiProcess& gui) { ASSERT_EQ(::kill(gui.pid(), SIGINT), 0); }},
      {"the window closed",
       [this](const GuiProcess&) {
         ASSERT_EQ(test_support::run_child({"xdotool", "key", "alt+F4"}, env_)->exit_status, 0);
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    if (!server_) {
      ASSERT_NO_FATAL_FAILURE(start_server({"-n"}));
    }
    ASSERT_NO_FATAL_FAILURE(attach());
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_NO_FATAL_FAILURE(kill_server());
    std::string shown;
    ASSERT_FALSE(pane_showing("Press a key to close this window", shown).empty());

    ASSERT_NO_FATAL_FAILURE(road.take(*gui_));
    EXPECT_TRUE(gui_->wait_exit(kEndLimit).has_value())
        << "the GUI still runs; stderr:\n" << gui_->err();
    gui_.reset();
    ASSERT_TRUE(test_support::eventually([&] { return find_windows(env_).empty(); }, kAttachLimit));
  }
}

// A GUI that starts its server itself, with a window whose cells start at
// its corner and whose cursor is the only red there is.
class GuiStartedServer : public AttachedGui {
 protected:
  // Room for a window of the server's 80 by 24 cells, which it opens at.
  GuiStartedServer() {
    start_server_in_setup_ = false;
    desktop_options_.width = 1600;
    desktop_options_.height = 1000;
  }

  void SetUp() override {
    AttachedGui::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    config_ = dirs_.root() / "gui.lua";
    std::ofstream(config_) << "return { enable_tab_bar = false, cursor_blink_rate = 0,\n"
                           << "  window_padding = { left = 0, top = 0, right = 0, bottom = 0 },\n"
                           << "  colors = { foreground = '#c0c0c0', background = '#000000',\n"
                           << "    cursor_bg = '#ff0000', cursor_border = '#ff0000', cursor_fg = '#000000' } }\n";
  }

  // The server the GUI started, once its pid file is there; it goes with
  // the test.
  void adopt_server() {
    ASSERT_TRUE(test_support::eventually(
        [&] { return (server_ = test_support::read_pid_file(dirs_.runtime() / "pid")).has_value(); },
        kAttachLimit))
        << "the GUI started no server; stderr:\n" << gui_->err();
  }

  // "COL,ROW" of the cell where the window draws the cursor: the top left
  // red pixel, over the pane's cell size; empty when there is none.
  std::string drawn_cursor_cell(const std::string& window) const {
    const WindowPixels pixels = window_pixels(window);
    const std::string cell = jq(gui_cli({"list", "--format", "json"}),
                                ".[0].size | \"\\(.pixel_width / .cols | floor) \\(.pixel_height / .rows | floor)\"");
    std::size_t cell_width = 0, cell_height = 0;
    std::istringstream(cell.substr(1)) >> cell_width >> cell_height;
    if (cell_width == 0 || cell_height == 0) return "";
    for (std::size_t y = 0; y < pixels.height; ++y) {
      for (std::size_t x = 0; x < pixels.width; ++x) {
        if (pixels.red(x, y)) return std::to_string(x / cell_width) + "," + std::to_string(y / cell_height);
      }
    }
    return "";
  }

  std::filesystem::path config_;
};

// The first window on a server that the GUI had just started drew the
// cursor in column 0, where the server's pane had it after the shell's
// prompt, until a key moved it; a GUI attached later drew it right. The
// pushes that moved the cursor went out before the GUI knew the pane.
TEST_F(GuiStartedServer, TheFirstWindowDrawsTheCursorWhereTheServersPaneHasIt) {
  ASSERT_NO_FATAL_FAILURE(attach({"--config-file", config_.string(), "connect", "unix"}));
  ASSERT_NO_FATAL_FAILURE(adopt_server());
  const std::string where = ".[0] | \"\\(.cursor_x),\\(.cursor_y)\"";
  std::string cursor;
  ASSERT_TRUE(test_support::eventually(
      [&] {
        cursor = jq(cli({"list", "--format", "json"}), where);
        return cursor.starts_with("\"") && !cursor.starts_with("\"0,");
      },
      kAttachLimit))
      << "the server's shell showed no prompt: " << cursor;
  // Of the server's one pane: the server may not know yet which pane the
  // window shows.
  const std::string prompt = cli({"get-text", "--pane-id", "0"}).out.substr(0, 4);
  ASSERT_EQ(prompt.size(), 4u) << "the server's pane shows no prompt";
  // From the moment the window's pane holds the prompt, its cursor is the
  // server's, and so is the cell where the window draws it.
  std::string held;
  ASSERT_TRUE(test_support::eventually(
      [&] {
        for (const auto& [id, text] : texts_in_gui()) {
          if (text.find(prompt) == std::string::npos) continue;
          held = jq(gui_cli({"list", "--format", "json"}),
                    ".[] | select(.pane_id == " + id + ") | \"\\(.cursor_x),\\(.cursor_y)\"");
          return true;
        }
        return false;
      },
      kAttachLimit))
      << "the window's pane never showed " << prompt;
  EXPECT_EQ(held, cursor) << "the window's pane held the prompt with its cursor elsewhere";
  cursor = cursor.substr(1, cursor.find('"', 1) - 1);
  const std::string window = find_windows(env_).front();
  std::string drawn;
  EXPECT_TRUE(test_support::eventually([&] { return (drawn = drawn_cursor_cell(window)) == cursor; }, 10s))
      << "the window draws the cursor at " << drawn << " where the server has it at " << cursor;
}

// A server that also listens for TLS on 127.0.0.1, and a client
// configuration that names it with credentials taken by hand, as the
// README shows.
class TlsAttachedGui : public AttachedGui {
 protected:
  void SetUp() override {
    AttachedGui::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    port_ = test_support::free_loopback_port();
    ASSERT_NE(port_, 0);
    const auto server_config = dirs_.root() / "server.lua";
    std::ofstream(server_config) << "return { tls_servers = { { bind_address = '127.0.0.1:" << port_
                                 << "' } } }\n";
    server_args_ = {"--config-file", server_config.string()};
    ASSERT_NO_FATAL_FAILURE(restart_server());
    creds_ = dirs_.root() / "creds.pem";
    ASSERT_NO_FATAL_FAILURE(take_creds());
    const auto client_config = dirs_.root() / "client.lua";
    // "tlsdown" names a port where nothing listens.
    const std::uint16_t down_port = test_support::free_loopback_port();
    ASSERT_NE(down_port, 0);
    std::ofstream(client_config)
        << "local creds = '" << creds_.string() << "'\n"
        << "local function domain(name, port)\n"
        << "  return { name = name, remote_address = '127.0.0.1:' .. port, pem_cert = creds,\n"
        << "           pem_private_key = creds, pem_ca = creds }\n"
        << "end\n"
        << "return { tls_clients = { domain('tls', " << port_ << "), domain('tlsdown', " << down_port
        << ") } }\n";
    connect_args_ = {"--config-file", client_config.string(), "connect", "tls"};
    connect_down_args_ = {"--config-file", client_config.string(), "connect", "tlsdown"};
  }

  // A new server process, with a certificate authority of its own.
  void restart_server() {
    ASSERT_NO_FATAL_FAILURE(kill_server());
    ASSERT_NO_FATAL_FAILURE(start_server(server_args_));
    ASSERT_TRUE(test_support::eventually([&] { return test_support::loopback_port_accepts(port_); },
                                         kAttachLimit))
        << "the TLS listener did not come up";
  }

  // `tondrel-tty cli tlscreds --pem` of the running server into the file
  // the client names.
  void take_creds() {
    const auto pem = cli({"tlscreds", "--pem"});
    ASSERT_EQ(pem.exit_status, 0) << pem.err;
    std::ofstream(creds_, std::ios::trunc) << pem.out;
  }

  std::uint16_t port_ = 0;
  std::vector<std::string> server_args_;
  std::filesystem::path creds_;
  std::vector<std::string> connect_args_;
  std::vector<std::string> connect_down_args_;
};

// Log lines with a target and nothing after it.
std::vector<std::string> empty_log_lines(const std::string& log) {
  std::vector<std::string> empty;
  std::size_t start = 0;
  while (start < log.size()) {
    const auto end = std::min(log.find('\n', start), log.size());
    std::string line = log.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.ends_with(">")) empty.push_back(line);
    start = end + 1;
  }
  return empty;
}

// A refused TLS connection ended the program at once with its error on
// standard error only, so that a user who started it from a launcher saw
// nothing: the window now shows it until the user closes the window.
TEST_F(TlsAttachedGui, ARefusedConnectionIsShownInAWindowUntilItIsClosed) {
  // The credentials name the previous server's authority.
  ASSERT_NO_FATAL_FAILURE(restart_server());
  attach(connect_args_);
  std::string shown;
  const auto pane = pane_showing("certificate verify failed", shown);
  ASSERT_FALSE(pane.empty());
  EXPECT_FALSE(gui_->wait_exit(1s).has_value()) << "the window went before it was read";
  // Named for the product, as its other windows are.
  std::string titles;
  EXPECT_TRUE(test_support::eventually(
      [&] {
        return (titles = window_titles(env_)).find("tondrel-tty: Connecting...") !=
               std::string::npos;
      },
      kAttachLimit))
      << titles;
  EXPECT_EQ(titles.find("corvane"), std::string::npos) << titles;

  ASSERT_EQ(test_support::run_child({"xdotool", "key", "alt+F4"}, env_)->exit_status, 0);
  const auto status = gui_->wait_exit(kAttachLimit);
  ASSERT_TRUE(status.has_value()) << "the GUI did not end with its window";
  EXPECT_EQ(*status, 1);
  const std::string err = gui_->err();
  EXPECT_NE(err.find("certificate verify failed"), std::string::npos) << err;
  EXPECT_EQ(empty_log_lines(err), std::vector<std::string>{}) << err;
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A connection that nothing answered was told three times over (the
// attempt's failure, the attach's, and "Error during attach"), and the
// window took no key for the two minutes of its countdown: it says it once
// and a key closes it, as the notice of a lost server does.
TEST_F(TlsAttachedGui, ARefusedConnectionIsToldOnceAndAKeyClosesTheWindow) {
  attach(connect_down_args_);
  std::string shown;
  const auto pane = pane_showing("(this window will close automatically)", shown);
  ASSERT_FALSE(pane.empty());
  const std::string text = texts_in_gui().at(pane);
  EXPECT_EQ(count_of(text, "Connection refused"), 1u) << text;
  EXPECT_EQ(count_of(text, "Press a key to close this window"), 1u) << text;
  EXPECT_FALSE(gui_->wait_exit(500ms).has_value()) << "the window went before a key";

  ASSERT_EQ(test_support::run_child({"xdotool", "key", "space"}, env_)->exit_status, 0);
  const auto status = gui_->wait_exit(kAttachLimit);
  ASSERT_TRUE(status.has_value()) << "a key left the window open; it shows:\n"
                                  << texts_in_gui().at(pane) << "\nstderr:\n" << gui_->err();
  EXPECT_EQ(*status, 1);
  EXPECT_NE(gui_->err().find("Connection refused"), std::string::npos) << gui_->err();
}

// The window's countdown ends with the GUI too.
TEST_F(TlsAttachedGui, AGuiShowingARefusedConnectionEndsWhenToldTo) {
  attach(connect_down_args_);
  std::string shown;
  ASSERT_FALSE(pane_showing("(this window will close automatically)", shown).empty());
  ASSERT_EQ(::kill(gui_->pid(), SIGTERM), 0);
  EXPECT_TRUE(gui_->wait_exit(kEndLimit).has_value()) << "the GUI still runs; stderr:\n" << gui_->err();
}

// The reconnection window wrote each attempt's failure again below the
// last, its countdown a row further down at every redraw, and a server
// restarted with a new authority was retried without a word on why: the
// window now holds the last attempt's outcome and one countdown, says that
// the server's credentials changed and how to take new ones, and
// reconnects once they are in place.
TEST_F(TlsAttachedGui, AReconnectionShowsOneUpdatingStatusAndSaysTheCredentialsChanged) {
  attach(connect_args_);
  ASSERT_NO_FATAL_FAILURE(settle());
  ASSERT_NO_FATAL_FAILURE(restart_server());

  // After the waits of 1 and 2 seconds, and the attempts after them; the
  // window's rows joined, as long lines wrap. The attempt's outcome is
  // written a moment before the countdown below it.
  std::string text;
  ASSERT_TRUE(test_support::eventually(
      [&] {
        for (const auto& [id, pane] : texts_in_gui()) {
          text = pane;
          std::erase(text, '\n');
          if (text.find("will reconnect in 4s") != std::string::npos &&
              text.find("client disconnected") != std::string::npos) {
            return true;
          }
        }
        return false;
      },
      kAttachLimit))
      << "no second attempt; stderr:\n" << gui_->err();
  const std::string titles = window_titles(env_);
  EXPECT_NE(titles.find("tondrel-tty: Reconnecting..."), std::string::npos) << titles;
  EXPECT_EQ(titles.find("corvane"), std::string::npos) << titles;
  EXPECT_EQ(count_of(text, "problem reconnecting"), 1u) << text;
  EXPECT_EQ(count_of(text, "client disconnected"), 1u) << text;
  EXPECT_NE(text.find("The server's credentials have changed"), std::string::npos) << text;
  EXPECT_NE(text.find("tondrel-tty cli tlscreds --pem"), std::string::npos) << text;

  // New credentials from the new server, as the window says.
  ASSERT_NO_FATAL_FAILURE(take_creds());
  EXPECT_TRUE(test_support::eventually(
      [&] {
        for (const auto& [id, pane_text] : texts_in_gui()) {
          if (pane_text.find("will reconnect") != std::string::npos) return false;
        }
        return true;
      },
      kAttachLimit))
      << "still reconnecting; stderr:\n" << gui_->err();
  EXPECT_FALSE(gui_->wait_exit(0ms).has_value()) << gui_->err();
}

// After a reconnection to a restarted server the window kept the old
// screen and drew no more, its GL objects gone with the reconnection
// window's: "mapping a vertex buffer ... failed: GL_INVALID_OPERATION",
// then GL_INVALID_FRAMEBUFFER_OPERATION in every frame. The new pane's
// output reaches the window's pixels, with no GL error.
TEST_F(TlsAttachedGui, AfterAReconnectionTheWindowDrawsTheNewServersPane) {
  attach(connect_args_);
  ASSERT_NO_FATAL_FAILURE(settle());
  const std::string window = find_windows(env_).front();
  ASSERT_EQ(window_pixels(window).red_count(), 0u) << "red before the test drew any";
  ASSERT_NO_FATAL_FAILURE(restart_server());
  ASSERT_NO_FATAL_FAILURE(take_creds());
  std::string shown;
  ASSERT_TRUE(test_support::eventually(
      [&] {
        shown = gui_cli({"list"}).out;
        return shown.find("Reconnecting") == std::string::npos && texts_in_gui().size() == 1 &&
               gui_->err().find("Reconnected!") != std::string::npos;
      },
      kAttachLimit))
      << shown << "\nstderr:\n" << gui_->err();

  // A red bar written in the new server's pane.
  const auto sent = cli({"send-text", "--pane-id", "0", "--no-paste",
                         "printf '\\033[48;2;255;0;0m%40s\\033[0m\\n' ''\n"});
  ASSERT_EQ(sent.exit_status, 0) << sent.err;
  std::size_t red = 0;
  EXPECT_TRUE(test_support::eventually([&] { return (red = window_pixels(window).red_count()) > 1000; },
                                       kAttachLimit))
      << red << " red pixels in the window; stderr:\n" << gui_->err();
  EXPECT_EQ(gui_->err().find("GL_INVALID"), std::string::npos) << gui_->err();
}

}  // namespace
}  // namespace gui::app::testing
