// Runs a program that decodes its tty input in a tmux pane and types into
// it with `tmux send-keys` and `paste-buffer`. Skipped without tmux.

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "test-support/child-process.h"
#include "test-support/temp-dir.h"
#include "vantile/input/tests/input-test-support.h"

namespace vantile {

using input_types::KeyCode;
using input_types::Modifiers;
namespace {

using namespace std::chrono_literals;
using test_support::key;
using K = KeyCode::Kind;

// Runs tmux commands against a server of its own, reached through the given socket. The destructor
// stops that server on every way out of a test, including the early return of a failed ASSERT.
// Copying is deleted because a destroyed copy would kill the server still in use.
class TmuxServer {
 public:
  explicit TmuxServer(std::string socket) : socket_(std::move(socket)) {}
  ~TmuxServer() { run({"kill-server"}); }
  TmuxServer(const TmuxServer&) = delete;
  TmuxServer& operator=(const TmuxServer&) = delete;

  int run(std::vector<std::string> args) {
    // Options for tmux itself must come before the command. Reading /dev/null as the configuration
    // keeps the user's own key bindings and settings out of the test.
    std::vector<std::string> argv = {"tmux", "-S", socket_, "-f", "/dev/null"};
    argv.insert(argv.end(), args.begin(), args.end());
    return ::test_support::run_quiet(argv);
  }

 private:
  std::string socket_;
};

// A file that does not exist yet gives no lines, which lets wait_for_line start polling before the
// program has created it.
std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

bool wait_for_line(const std::string& path, const std::string& wanted,
                   std::chrono::milliseconds timeout = 10s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Reads the whole file again each round and compares full lines, so a half-written line does not
  // match until a later round. The steady clock keeps the timeout unaffected by changes of the
  // system time.
  while (std::chrono::steady_clock::now() < deadline) {
    for (const auto& line : read_lines(path)) {
      if (line == wanted) return true;
    }
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

TEST(TmuxLiveTest, DecodesWhatTmuxSendsToAPane) {
  if (!::test_support::program_available("tmux")) GTEST_SKIP() << "tmux is not installed";
  ::test_support::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string events = dir.path().string() + "/events.txt";
  // Declared after dir and so destroyed before it: kill-server runs while the directory object
  // that the socket path came from still exists.
  TmuxServer tmux(dir.path().string() + "/sock");
  ASSERT_EQ(tmux.run({"new-session", "-d", "-x", "80", "-y", "24",
                      std::string(VANTILE_INPUT_EVENT_DUMP_PROGRAM) + " " + events}),
            0);
  // No key may be typed before this line appears, or it could arrive before the program is ready
  // to read it.
  ASSERT_TRUE(wait_for_line(events, "READY")) << "the program did not start";

  struct Input {
    std::vector<std::string> command;
    InputEvent expected;
  };
  // Control letters come out upper case: the terminal device delivers them
  // so for the line editor.
  const std::vector<Input> inputs = {
      {{"send-keys", "-t", "0", "a"}, key(KeyCode::Char('a'))},
      {{"send-keys", "-t", "0", "C-a"}, key(KeyCode::Char('A'), Modifiers::CTRL)},
      {{"send-keys", "-t", "0", "M-x"}, key(KeyCode::Char('x'), Modifiers::ALT)},
      {{"send-keys", "-t", "0", "S-Up"}, key(K::UpArrow, Modifiers::SHIFT)},
      {{"send-keys", "-t", "0", "C-M-Left"}, key(K::LeftArrow, Modifiers::CTRL | Modifiers::ALT)},
      {{"send-keys", "-t", "0", "F5"}, key(KeyCode::Function(5))},
      {{"send-keys", "-t", "0", "C-F12"}, key(KeyCode::Function(12), Modifiers::CTRL)},
      {{"send-keys", "-t", "0", "S-DC"}, key(KeyCode::Char(KeyCode::kDelete), Modifiers::SHIFT)},
      {{"send-keys", "-t", "0", "BTab"}, key(KeyCode::Char(KeyCode::kTab), Modifiers::SHIFT)},
      {{"send-keys", "-t", "0", "Enter"}, key(KeyCode::Char(KeyCode::kEnter))},
      {{"send-keys", "-t", "0", "BSpace"}, key(KeyCode::Char(KeyCode::kBackspace))},
      {{"send-keys", "-t", "0", "-l", "\xc3\xa9"}, key(KeyCode::Char(U'é'))},
  };
  std::vector<InputEvent> expected;
  for (const auto& input : inputs) {
    // Keys go out one command at a time, so the expected events are listed in typing order.
    ASSERT_EQ(tmux.run(input.command), 0);
    expected.push_back(input.expected);
  }
  ASSERT_EQ(tmux.run({"set-buffer", "-b", "live", "pasted\ntext"}), 0);
  // With -p tmux brackets the paste if the program has asked for that, so it is expected as one
  // paste event. The line feed in the buffer arrives as CR.
  ASSERT_EQ(tmux.run({"paste-buffer", "-p", "-b", "live", "-t", "0"}), 0);
  expected.push_back(InputEvent::paste("pasted\rtext"));
  // C-d is not added to the expected events, as it is sent to end the program; DONE must follow
  // it.
  ASSERT_EQ(tmux.run({"send-keys", "-t", "0", "C-d"}), 0);
  ASSERT_TRUE(wait_for_line(events, "DONE")) << "the program did not finish";

  std::vector<std::string> lines = read_lines(events);
  // The iterator range below drops the first and last line and would be invalid with fewer than
  // two.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front(), "READY");
  EXPECT_EQ(lines.back(), "DONE");
  std::vector<std::string> got(lines.begin() + 1, lines.end() - 1);
  std::vector<std::string> want;
  // Formatting events one by one gives one string per line of the file, so the program must write
  // its events in the same format as debug.
  for (const auto& e : expected) want.push_back(test_support::debug({e}));
  EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace vantile
