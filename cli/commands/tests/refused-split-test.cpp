// split-pane requests the server refuses, against the real server: the
// status and the reason, and that nothing of the request is left behind
// (no program started, no pane moved out of its tab).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands/tests/cli-server.h"

namespace cli::testing {
namespace {

// The processes whose parent is `parent`, from /proc.
std::vector<pid_t> children_of(pid_t parent) {
  std::vector<pid_t> out;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid: comm may hold blanks and parentheses.
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    std::string state;
    pid_t ppid = 0;
    if (rest >> state >> ppid && ppid == parent) out.push_back(std::stoi(name));
  }
  return out;
}

class RefusedSplitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.start()) << server_.log();
    auto pid = test_support::read_pid_file(server_.runtime() / "pid");
    ASSERT_TRUE(pid.has_value());
    server_pid_ = *pid;
  }

  // Where each pane is: window, tab, pane, position and size, read from
  // the JSON listing with jq (titles and cursors move as shells start).
  std::string listing() const {
    const auto file = server_.root() / "layout.json";
    std::ofstream(file) << server_.cli({"list", "--format", "json"}).out;
    auto read = test_support::run_child(
        {"jq", "-r",
         ".[] | \"\\(.window_id) \\(.tab_id) \\(.pane_id) \\(.left_col),\\(.top_row) "
         "\\(.size.cols)x\\(.size.rows) \\(.is_active)\"",
         file.string()});
    return read ? read->out : std::string();
  }

  CliServer server_;
  pid_t server_pid_ = 0;
};

TEST_F(RefusedSplitTest, ASplitWithoutRoomStartsNothing) {
  const std::vector<std::vector<std::string>> sizes{
      {"--percent", "100"}, {"--percent", "150"}, {"--cells", "500"}, {"--right", "--cells", "80"}};
  const std::string before = listing();
  ASSERT_EQ(before, "0 0 0 0,0 80x24 true\n");
  const auto children = children_of(server_pid_);
  ASSERT_EQ(children.size(), 1u) << "the first pane's shell";
  for (const auto& size : sizes) {
    std::vector<std::string> args{"split-pane", "--pane-id", "0"};
    args.insert(args.end(), size.begin(), size.end());
    args.insert(args.end(), {"--", "sleep", "4242"});
    auto split = server_.cli(args);
    const std::string shown = ::testing::PrintToString(size);
    EXPECT_EQ(split.exit_status, 1) << shown << split.err;
    EXPECT_EQ(split.out, "") << shown;
    EXPECT_NE(split.err.find("No space for split!"), std::string::npos) << shown << split.err;
    EXPECT_EQ(children_of(server_pid_), children) << shown << ": a program was started";
    EXPECT_EQ(listing(), before) << shown;
  }
  // Pane ids 1 to 4 were never made, so none of them answers.
  for (const char* id : {"1", "2", "3", "4"}) {
    EXPECT_EQ(server_.cli({"get-text", "--pane-id", id}).exit_status, 1) << id;
  }
  // The room check leaves a split that fits alone.
  auto fits = server_.cli({"split-pane", "--pane-id", "0", "--cells", "22", "--", "sleep", "4242"});
  EXPECT_EQ(fits.exit_status, 0) << fits.err;
  EXPECT_EQ(children_of(server_pid_).size(), 2u);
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
    EXPECT_NE(split.err.find(c.reason), std::string::npos) << shown << split.err;
    EXPECT_EQ(listing(), before) << shown;
  }
  EXPECT_EQ(children_of(server_pid_).size(), 3u);
}

}  // namespace
}  // namespace cli::testing
