// split-pane requests the server refuses, against the real server: the
// status and the reason, and that nothing of the request is left behind
// (no program started, no pane moved out of its tab).

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/commands/tests/cli-server.h"

namespace cli::testing {
namespace {

class RefusedSplitTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.start()) << server_.log(); }

  // Where each pane is: window, tab, pane, position and size, read from
  // the JSON listing with jq (titles and cursors move as shells start).
  std::string listing() const {
    return server_.jq({"list", "--format", "json"},
                      ".[] | \"\\(.window_id) \\(.tab_id) \\(.pane_id) \\(.left_col),\\(.top_row) "
                      "\\(.size.cols)x\\(.size.rows) \\(.is_active)\"");
  }

  CliServer server_;
};

// The lines of `log` that hold `text`.
std::vector<std::string> lines_with(const std::string& log, const std::string& text) {
  std::vector<std::string> out;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(text) != std::string::npos) out.push_back(line);
  }
  return out;
}

TEST_F(RefusedSplitTest, ASplitWithoutRoomStartsNothing) {
  const std::vector<std::vector<std::string>> sizes{
      {"--percent", "100"}, {"--cells", "500"}, {"--cells", "24"}, {"--right", "--cells", "80"}};
  const std::string before = listing();
  ASSERT_EQ(before, "0 0 0 0,0 80x24 true\n");
  const auto children = server_.children();
  ASSERT_EQ(children.size(), 1u) << "the first pane's shell";
  for (const auto& size : sizes) {
    std::vector<std::string> args{"split-pane", "--pane-id", "0"};
    args.insert(args.end(), size.begin(), size.end());
    args.insert(args.end(), {"--", "sleep", "4242"});
    auto split = server_.cli(args);
    const std::string shown = ::testing::PrintToString(size);
    EXPECT_EQ(split.exit_status, 1) << shown << split.err;
    EXPECT_EQ(split.out, "") << shown;
    EXPECT_EQ(split.err, "No space for split!\n") << shown;
    EXPECT_EQ(server_.children(), children) << shown << ": a program was started";
    EXPECT_EQ(listing(), before) << shown;
  }
  // Each refusal is one plain line of the server's log, without a dump of
  // the sizes in pixels.
  const auto refusals = lines_with(server_.log(), "split");
  EXPECT_EQ(refusals.size(), sizes.size()) << server_.log();
  for (const auto& line : refusals) {
    EXPECT_NE(line.find("no space for a split in a 80x24 tab: the panes would be "),
              std::string::npos)
        << line;
    EXPECT_EQ(line.find("px"), std::string::npos) << line;
    EXPECT_EQ(line.find("!"), std::string::npos) << line;
  }
  // Pane ids 1 to 4 were never made, so none of them answers.
  for (const char* id : {"1", "2", "3", "4"}) {
    EXPECT_EQ(server_.cli({"get-text", "--pane-id", id}).exit_status, 1) << id;
  }
  // The room check leaves a split that fits alone.
  auto fits = server_.cli({"split-pane", "--pane-id", "0", "--cells", "22", "--", "sleep", "4242"});
  EXPECT_EQ(fits.exit_status, 0) << fits.err;
  EXPECT_EQ(server_.children().size(), 2u);
}

// Pane 1 beside pane 0 in tab 0; pane 2 alone in tab 1.
TEST_F(RefusedSplitTest, ARefusedMoveLeavesThePaneWhereItWas) {
  ASSERT_EQ(server_.cli({"split-pane", "--pane-id", "0", "--right", "--", "sh"}).out, "1\n");
  ASSERT_EQ(server_.cli({"spawn", "--pane-id", "0", "--", "sh"}).out, "2\n");
  const std::string before = listing();
  ASSERT_EQ(before, "0 0 0 0,0 39x24 false\n0 0 1 40,0 40x24 true\n0 1 2 0,0 80x24 true\n");
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  const std::vector<Case> cases{
      {{"--pane-id", "1", "--move-pane-id", "1"}, "source and target panes must be different"},
      {{"--pane-id", "2", "--move-pane-id", "2"}, "source and target panes must be different"},
      {{"--pane-id", "0", "--move-pane-id", "2", "--cells", "500"}, "No space for split!"},
      {{"--pane-id", "0", "--move-pane-id", "1", "--percent", "100"}, "No space for split!"},
      {{"--pane-id", "0", "--move-pane-id", "77"}, "no such pane 77"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"split-pane"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto split = server_.cli(args);
    const std::string shown = ::testing::PrintToString(c.args);
    EXPECT_EQ(split.exit_status, 1) << shown << split.err;
    EXPECT_EQ(split.err, c.reason + "\n") << shown;
    EXPECT_EQ(listing(), before) << shown;
  }
  EXPECT_EQ(server_.children().size(), 3u);
}

}  // namespace
}  // namespace cli::testing
