// tondrel-tty-gui attached to a real multiplexer server under Xvfb with
// openbox, driven and watched through `tondrel-tty cli` as a user does: the
// server learns which pane the window shows.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gui/app/tests/gui-process.h"
#include "test-support/child-process.h"
#include "test-support/eventually.h"
#include "test-support/private-runtime.h"
#include "test-support/x11-desktop.h"

namespace gui::app::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto kAttachLimit = 90s;

class AttachedGui : public ::testing::Test {
 protected:
  void SetUp() override {
    auto missing = test_support::X11Desktop::missing_programs({});
    if (!missing.empty()) GTEST_SKIP() << "missing " << missing.front();
    auto desktop = test_support::X11Desktop::start({});
    ASSERT_TRUE(desktop) << desktop.error().to_string();
    desktop_ = std::move(*desktop);
    // The private directories over the desktop's own home.
    env_ = desktop_->env();
    for (auto& entry : dirs_.env()) env_.push_back(std::move(entry));
    env_.push_back({"SHELL", "/bin/sh"});
    env_.push_back({"TONDREL_TTY_UNIX_SOCKET", ""});
    auto started = test_support::run_child(
        test_support::RunOptions{.argv = {TONDREL_MUX_SERVER_PROGRAM, "--daemonize", "-n"},
                                 .env = env_,
                                 .environment = std::nullopt,
                                 .error = test_support::ErrorStream::Pipe,
                                 .quiet_timeout = std::nullopt});
    ASSERT_TRUE(started && started->exit_status == 0) << (started ? started->err : "not started");
    server_ = test_support::read_pid_file(dirs_.runtime() / "pid");
    ASSERT_TRUE(server_.has_value());
  }

  void TearDown() override {
    gui_.reset();
    if (server_) ::kill(*server_, SIGKILL);
  }

  test_support::ChildOutput cli(const std::vector<std::string>& args) const {
    test_support::RunOptions options;
    options.argv = {TONDREL_TTY_PROGRAM, "-n", "cli", "--prefer-mux"};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    options.env = env_;
    options.error = test_support::ErrorStream::Pipe;
    auto out = test_support::run_child(options);
    return out ? *out : test_support::ChildOutput{};
  }

  // Starts `tondrel-tty-gui connect unix` and waits until its window is the
  // active one.
  void attach() {
    auto started = GuiProcess::start({"-n", "connect", "unix"}, env_);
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
    ASSERT_TRUE(desktop_->wait_until_active(static_cast<std::uint32_t>(std::stoul(windows.front()))))
        << "the window never became active";
  }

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
  EXPECT_TRUE(test_support::eventually(
      [&] {
        clients = cli({"list-clients", "--format", "json"}).out;
        return clients.find("\"focused_pane_id\": 0") != std::string::npos;
      },
      kAttachLimit))
      << clients;
  auto text = cli({"get-text"});
  EXPECT_EQ(text.exit_status, 0) << text.err;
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

}  // namespace
}  // namespace gui::app::testing
