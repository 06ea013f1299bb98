// What the cli subcommands say when a request cannot be done, against the
// real server: usage errors end with status 2 and name the argument, refused
// requests end with status 1 and the reason alone on standard error (one
// wording for each kind of id that names nothing), and neither changes
// anything.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/commands/tests/cli-server.h"
#include "cli/commands/tests/tmux-peer.h"
#include "test-support/eventually.h"

namespace cli::testing {
namespace {

// A server whose descriptors run out refused a new pane with a dump of the
// request and whichever descriptor ran out first ("dup of fd 2046 failed"):
// the refusal is one line that says what to do, the server goes on, and a
// pane that goes makes room for another.
TEST(CliRefusals, ASpawnPastTheDescriptorLimitSaysSoInOneLine) {
  CliServer server;
  ASSERT_TRUE(server.start({}, {"prlimit", "--nofile=128:128", "--"})) << server.log();
  test_support::ChildOutput refused;
  int spawned = 0;
  for (; spawned < 40; ++spawned) {
    refused = server.cli({"spawn", "--new-window", "--", "sleep", "4242"});
    if (refused.exit_status != 0) break;
  }
  ASSERT_LT(spawned, 40) << "40 panes fit beside a limit of 128 descriptors";
  EXPECT_GT(spawned, 1);
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_EQ(refused.err,
            "cannot start sleep: too many open files (limit 128; see ulimit_nofile)\n");
  auto split = server.cli({"split-pane", "--pane-id", "0", "--", "sleep", "4242"});
  EXPECT_EQ(split.err, refused.err);

  EXPECT_EQ(server.cli({"list"}).exit_status, 0);
  ASSERT_EQ(server.cli({"kill-pane", "--pane-id", "1"}).exit_status, 0);
  EXPECT_TRUE(test_support::eventually(
      [&] {
        return server.cli({"spawn", "--new-window", "--", "sleep", "4242"}).exit_status == 0;
      },
      kDeadline))
      << "no room for a pane once one went";
}

class CliRefusalsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.start()) << server_.log(); }

  CliServer server_;
};

// Window 0 holds tab 0 (pane 0) and tab 1 (pane 1).
TEST_F(CliRefusalsTest, EachRefusalSaysWhatWasWrongAndChangesNothing) {
  ASSERT_EQ(server_.cli({"spawn", "--pane-id", "0", "--", "sleep", "4242"}).out, "1\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::string no_pane = "no such pane 999";
  const std::vector<Case> cases{
      {{"spawn", "--pane-id", "999", "--", "sleep", "4242"}, 1, no_pane},
      {{"zoom-pane", "--pane-id", "999"}, 1, no_pane},
      {{"zoom-pane", "--pane-id", "999", "--toggle"}, 1, no_pane},
      {{"kill-pane", "--pane-id", "999"}, 1, no_pane},
      {{"get-text", "--pane-id", "999"}, 1, no_pane},
      {{"send-text", "--pane-id", "999", "x"}, 1, no_pane},
      {{"send-text", "--pane-id", "999", "--no-paste", "x"}, 1, no_pane},
      {{"split-pane", "--pane-id", "999"}, 1, no_pane},
      {{"split-pane", "--pane-id", "999", "--move-pane-id", "0"}, 1, no_pane},
      {{"split-pane", "--pane-id", "0", "--move-pane-id", "999"}, 1, no_pane},
      {{"activate-pane", "--pane-id", "999"}, 1, no_pane},
      {{"activate-pane-direction", "--pane-id", "999", "Left"}, 1, no_pane},
      {{"get-pane-direction", "--pane-id", "999", "Left"}, 1, no_pane},
      {{"adjust-pane-size", "--pane-id", "999", "Left"}, 1, no_pane},
      {{"move-pane-to-new-tab", "--pane-id", "999"}, 1, no_pane},
      {{"move-pane-to-new-tab", "--pane-id", "999", "--new-window"}, 1, no_pane},
      {{"activate-tab", "--pane-id", "999", "--tab-index", "0"}, 1, no_pane},
      {{"set-tab-title", "--pane-id", "999", "x"}, 1, no_pane},
      {{"set-window-title", "--pane-id", "999", "x"}, 1, no_pane},
      {{"rename-workspace", "--pane-id", "999", "x"}, 1, no_pane},
      {{"activate-tab", "--tab-id", "99"}, 1, "no such tab 99"},
      {{"set-tab-title", "--tab-id", "99", "x"}, 1, "no such tab 99"},
      {{"set-window-title", "--window-id", "99", "x"}, 1, "no such window 99"},
      {{"spawn", "--window-id", "99", "--", "sleep", "4242"}, 1, "no such window 99"},
      {{"move-pane-to-new-tab", "--pane-id", "0", "--window-id", "99"}, 1, "no such window 99"},
      {{"rename-workspace", "--workspace", "nope", "x"}, 1, "no such workspace nope"},
      {{"rename-workspace", "--workspace", "default", ""}, 1, "a workspace name cannot be empty"},
      {{"activate-tab", "--tab-index", "2", "--pane-id", "0"}, 1, "tab index 2 is invalid"},
      {{"activate-tab", "--tab-index", "-3", "--pane-id", "1"}, 1, "tab index -3 is invalid"},
      {{"activate-tab", "--tab-index", "-9", "--pane-id", "1"}, 1, "tab index -9 is invalid"},
      {{"activate-tab", "--pane-id", "0"},
       2,
       "error: one of --tab-id, --tab-index or --tab-relative is required"},
      {{"split-pane", "--pane-id", "0", "--percent", "-5"},
       2,
       "error: --percent: invalid value '-5': expected a whole number from 1 to 100"},
      {{"split-pane", "--pane-id", "0", "--percent", "0"},
       2,
       "error: --percent: invalid value '0': expected a whole number from 1 to 100"},
      {{"split-pane", "--pane-id", "0", "--percent", "101"},
       2,
       "error: --percent: invalid value '101': expected a whole number from 1 to 100"},
      {{"split-pane", "--pane-id", "0", "--percent", "150"},
       2,
       "error: --percent: invalid value '150': expected a whole number from 1 to 100"},
      {{"split-pane", "--pane-id", "0", "--cells", "0"},
       2,
       "error: --cells: invalid value '0': expected a whole number from 1 to "
       "18446744073709551615"},
      {{"kill-pane", "--pane-id", "x1"},
       2,
       "error: --pane-id: invalid value 'x1': expected a whole number from 0 to "
       "18446744073709551615"},
      {{"get-text", "--start-line", "1e3"},
       2,
       "error: --start-line: invalid value '1e3': expected a whole number from -2147483648 to "
       "2147483647"},
  };
  const auto layout = [&] {
    return server_.jq({"list", "--format", "json"},
                      ".[] | \"\\(.window_id) \\(.tab_id) \\(.pane_id) \\(.workspace) "
                      "\\(.size.cols)x\\(.size.rows) \\(.is_active) \\(.is_zoomed) \\(.tab_title) "
                      "\\(.window_title)\"");
  };
  const std::string before = layout();
  ASSERT_EQ(before, "0 0 0 default 80x24 true false  \n0 1 1 default 80x24 true false  \n");
  const auto children = server_.children();
  for (const Case& c : cases) {
    auto out = server_.cli(c.args);
    const std::string shown = ::testing::PrintToString(c.args);
    EXPECT_EQ(out.exit_status, c.status) << shown << out.err;
    EXPECT_EQ(out.out, "") << shown;
    if (c.status == 1) {
      // The message is all there is: no time, level or target before it.
      EXPECT_EQ(out.err, c.message + "\n") << shown;
    } else {
      EXPECT_NE(out.err.find(c.message), std::string::npos) << shown << out.err;
    }
  }
  EXPECT_EQ(layout(), before) << "a refused request changed the server";
  EXPECT_EQ(server_.children(), children) << "a refused request started a program";
}

// The text of a pane that does not exist, and of a target that cannot be
// resolved, as tmux 3.3a shows its own: the reason alone on one line of
// standard error, status 1, nothing on standard output.
TEST_F(CliRefusalsTest, RefusalsAreOneLineAsTmuxsAre) {
  TmuxPeer tmux(server_);
  ASSERT_EQ(tmux.run({"new-session", "-d", "-x", "80", "-y", "24", "sleep", "4242"}).exit_status,
            0);
  const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> pairs{
      {{"kill-pane", "-t", "%999"}, {"kill-pane", "--pane-id", "999"}},
      {{"capture-pane", "-p", "-t", "%999"}, {"get-text", "--pane-id", "999"}},
      {{"select-pane", "-t", "%999"}, {"activate-pane", "--pane-id", "999"}},
      {{"select-window", "-t", "@99"}, {"activate-tab", "--tab-id", "99"}},
      {{"rename-session", ""}, {"rename-workspace", "--workspace", "default", ""}},
  };
  const auto one_line = [](const std::string& text) {
    return !text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1;
  };
  for (const auto& [theirs, ours] : pairs) {
    const auto peer = tmux.run(theirs);
    const auto own = server_.cli(ours);
    const std::string shown = ::testing::PrintToString(ours);
    EXPECT_EQ(peer.exit_status, 1) << ::testing::PrintToString(theirs) << peer.err;
    EXPECT_TRUE(one_line(peer.err)) << peer.err;
    EXPECT_EQ(own.exit_status, peer.exit_status) << shown << own.err;
    EXPECT_TRUE(one_line(own.err)) << shown << own.err;
    EXPECT_EQ(own.out, peer.out) << shown;
  }
}

// More text than one request may carry is refused before it is sent, in
// both forms, and the server goes on.
TEST_F(CliRefusalsTest, TextBeyondWhatARequestCarriesIsRefusedBeforeItIsSent) {
  for (const char* form : {"", "--no-paste"}) {
    SCOPED_TRACE(form);
    test_support::RunOptions options;
    options.argv = {
        "sh", "-c",
        "head -c 17000000 /dev/zero | tr '\\0' a | \"$0\" -n cli --prefer-mux send-text "
        "--pane-id 0 $1",
        TONDREL_TTY_PROGRAM, form};
    options.environment = server_.environment({});
    options.error = test_support::ErrorStream::Pipe;
    auto out = test_support::run_child(options);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->exit_status, 1) << out->err;
    EXPECT_NE(out->err.find("the text is 17000000 bytes, more than the 16777184 one request to the "
                            "server may carry"),
              std::string::npos)
        << out->err;
  }
  EXPECT_EQ(server_.cli({"list"}).exit_status, 0) << server_.log();
}

}  // namespace
}  // namespace cli::testing
