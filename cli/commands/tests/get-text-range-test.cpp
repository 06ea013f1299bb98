// get-text against the real server: without a range it prints the
// screen's rows, a range is clamped to the screen's bottom row and its ends
// are taken in either order, as tmux's capture-pane takes them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/commands/tests/cli-server.h"
#include "cli/commands/tests/tmux-peer.h"
#include "test-support/eventually.h"

namespace cli::testing {
namespace {

// A pane after `seq 1 100`: 1 to 77 in the scrollback, 78 to 100 and the
// empty row of the cursor on its 24 rows.
TEST(GetTextRangeTest, TheScreenByDefaultAndRangesClampedToIt) {
  CliServer server;
  ASSERT_TRUE(server.start()) << server.log();
  auto spawned =
      server.cli({"spawn", "--new-window", "--", "sh", "-c", "seq 1 100; exec sleep 600"});
  ASSERT_EQ(spawned.exit_status, 0) << spawned.err;
  const std::string pane = spawned.out.substr(0, spawned.out.find('\n'));
  const auto rows = [](int first, int last, bool cursor_row) {
    std::string out;
    for (int n = first; n <= last; ++n) out += std::to_string(n) + "\n";
    if (cursor_row) out += "\n";
    return out;
  };
  std::string screen;
  ASSERT_TRUE(test_support::eventually(
      [&] {
        screen = server.cli({"get-text", "--pane-id", pane}).out;
        return screen.find("\n100\n") != std::string::npos;
      },
      kDeadline))
      << screen;
  EXPECT_EQ(screen, rows(78, 100, true));

  struct Case {
    std::string start, end, text;
  };
  const std::vector<Case> cases{
      {"20", "30", rows(98, 100, true)},  // rows 20 to 23
      {"30", "40", "\n"},                 // past the bottom: its last row
      {"-5", "0", rows(73, 78, false)},
      {"0", "", rows(78, 100, true)},
      {"", "2", rows(78, 80, false)},
      {"5", "2", rows(80, 83, false)},  // the ends the wrong way round
      {"0", "-5", rows(73, 78, false)},
      {"40", "20", rows(98, 100, true)},
      {"", "-1", rows(77, 78, false)},
  };
  // The same pane in tmux, which swaps ends given the wrong way round too.
  TmuxPeer tmux(server);
  ASSERT_EQ(tmux.run({"new-session", "-d", "-x", "80", "-y", "24", "sh", "-c",
                      "seq 1 100; exec sleep 600"})
                .exit_status,
            0);
  std::string theirs;
  ASSERT_TRUE(test_support::eventually(
      [&] {
        theirs = tmux.run({"capture-pane", "-p"}).out;
        return theirs.find("\n100\n") != std::string::npos;
      },
      kDeadline))
      << theirs;
  for (const Case& c : cases) {
    std::vector<std::string> args{"get-text", "--pane-id", pane};
    std::vector<std::string> capture{"capture-pane", "-p"};
    if (!c.start.empty()) {
      args.insert(args.end(), {"--start-line", c.start});
      capture.insert(capture.end(), {"-S", c.start});
    }
    if (!c.end.empty()) {
      args.insert(args.end(), {"--end-line", c.end});
      capture.insert(capture.end(), {"-E", c.end});
    }
    auto out = server.cli(args);
    EXPECT_EQ(out.exit_status, 0) << out.err;
    EXPECT_EQ(out.out, c.text) << ::testing::PrintToString(args);
    EXPECT_EQ(out.out, tmux.run(capture).out) << "tmux " << ::testing::PrintToString(capture);
  }
}

}  // namespace
}  // namespace cli::testing
