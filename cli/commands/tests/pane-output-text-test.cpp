// What a program writes reaches the pane's text however its output comes:
// a mark written after its character has been shown joins it, and a file
// that is not UTF-8 shows every character it holds. Read back through
// get-text from the real server.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/commands/tests/cli-server.h"
#include "test-support/eventually.h"
#include "test-support/temp-dir.h"

namespace cli::testing {
namespace {

std::vector<std::string> rows_of(const std::string& text) {
  std::vector<std::string> rows;
  std::istringstream in(text);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  return rows;
}

// Spawns `script` (sh, with `arg` as $1) in a new window; returns the pane.
std::string spawn_script(CliServer& server, const std::string& script, const std::string& arg) {
  auto spawned = server.cli({"spawn", "--new-window", "--", "sh", "-c", script, "sh", arg});
  EXPECT_EQ(spawned.exit_status, 0) << spawned.err;
  return spawned.out.substr(0, spawned.out.find('\n'));
}

// Waits until row `row` of the pane reads `text`; returns the rows then.
std::vector<std::string> wait_for_row(CliServer& server, const std::string& pane, std::size_t row,
                                      const std::string& text) {
  std::vector<std::string> rows;
  const bool shown = test_support::eventually(
      [&] {
        rows = rows_of(server.cli({"get-text", "--pane-id", pane}).out);
        return rows.size() > row && rows[row] == text;
      },
      kDeadline);
  EXPECT_TRUE(shown) << "row " << row << " never read \"" << text << "\": "
                     << ::testing::PrintToString(rows);
  return rows;
}

// Lets the script past one wait: opens the fifo once the script has it
// open for reading.
bool release(const std::string& fifo) {
  int fd = -1;
  const bool opened = test_support::eventually(
      [&] { return (fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; }, kDeadline);
  if (!opened) return false;
  const bool written = ::write(fd, "\n", 1) == 1;
  ::close(fd);
  return written;
}

TEST(PaneOutputTextTest, AMarkWrittenAfterItsCharacterWasShownJoinsIt) {
  // Each character is on the screen before its mark is written, so the
  // mark comes in a read of its own.
  CliServer server;
  ASSERT_TRUE(server.start()) << server.log();
  test_support::TempDir dir;
  const std::string fifo = (dir.path() / "go").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A read that opened the fifo while the last release still held it open
  // meets its end, not a line: it waits again.
  const std::string script =
      "f=$1; w() { until read _ < \"$f\"; do :; done; };"
      "printf 'A e'; w; printf '\\314\\201\\r\\n';"                    // e + U+0301
      "printf ' \\342\\235\\244'; w; printf '\\357\\270\\217\\r\\n';"  // heart + VS16
      "printf ' \\340\\244\\225'; w; printf '\\340\\244\\277\\r\\n';"  // ka + sign i
      "printf done; exec sleep 600";
  const std::string pane = spawn_script(server, script, fifo);

  struct Step {
    std::string shown_first;  // the character alone
    std::string joined;
  };
  const std::vector<Step> steps = {
      {"A e", "A e\xcc\x81"},
      {" \xe2\x9d\xa4", " \xe2\x9d\xa4\xef\xb8\x8f"},
      {" \xe0\xa4\x95", " \xe0\xa4\x95\xe0\xa4\xbf"},
  };
  for (std::size_t row = 0; row < steps.size(); ++row) {
    wait_for_row(server, pane, row, steps[row].shown_first);
    ASSERT_TRUE(release(fifo)) << "the script never waited at step " << row;
  }
  const std::vector<std::string> rows = wait_for_row(server, pane, steps.size(), "done");
  for (std::size_t row = 0; row < steps.size(); ++row) {
    EXPECT_EQ(rows[row], steps[row].joined) << "row " << row;
  }
}

TEST(PaneOutputTextTest, AWindows1252FileShowsEveryCharacter) {
  // “quoted” – dash, ž and Ÿ, then Latin-1: each byte that is not UTF-8 is
  // one U+FFFD, the characters around it stay, and nothing after it is lost.
  CliServer server;
  ASSERT_TRUE(server.start()) << server.log();
  test_support::TempDir dir;
  const std::string file = dir.file(
      "cp1252.txt", "\x93quoted\x94 \x96 dash\n\x9e z \x9f\n[\xe9][\xe9 x]\ncaf\xe9 cr\xe8me\n");
  const std::string pane = spawn_script(server, "cat \"$1\"; printf end; exec sleep 600", file);
  const std::vector<std::string> rows = wait_for_row(server, pane, 4, "end");
  const std::string r = "\xef\xbf\xbd";
  EXPECT_EQ(rows[0], r + "quoted" + r + " " + r + " dash");
  EXPECT_EQ(rows[1], r + " z " + r);
  EXPECT_EQ(rows[2], "[" + r + "][" + r + " x]");
  EXPECT_EQ(rows[3], "caf" + r + " cr" + r + "me");
}

}  // namespace
}  // namespace cli::testing
