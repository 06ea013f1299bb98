// A real shell in a pseudo-terminal: it asks for bracketed paste itself, and
// a multi-line paste sent through the terminal (crafted marker fragments
// included) runs nothing until Enter is pressed.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "term/terminal/terminal-configuration.h"
#include "term/terminal/tests/pty-terminal-harness.h"

namespace term {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

// A scratch directory, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir() {
    char name[] = "/tmp/term-paste-XXXXXX";
    if (::mkdtemp(name) != nullptr) path_ = name;
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(BracketedPastePty, MultiLinePasteWaitsForEnter) {
  ScratchDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string inputrc = (dir.path() / "inputrc").string();
  std::ofstream(inputrc) << "set enable-bracketed-paste on\n";
  TerminalSize size;
  size.rows = 24;
  size.cols = 200;
  auto started = testing::PtyTerminalHarness::start(
      {.argv = {"/bin/bash", "--norc", "--noprofile", "-i"},
       .environment = {"TERM=xterm-256color", "INPUTRC=" + inputrc, "HOME=" + dir.path().string(),
                       "PS1=$ ", "HISTFILE=/dev/null", "PATH=/usr/bin:/bin", "LC_ALL=C"},
       .working_directory = dir.path().string()},
      size, default_terminal_configuration());
  ASSERT_TRUE(started.has_value()) << started.error().to_string();
  testing::PtyTerminalHarness& shell = **started;
  Terminal& terminal = shell.terminal();
  const auto made = [&](const char* name) { return fs::exists(dir.path() / name); };

  // The shell asks for bracketed paste itself when it reads a line.
  ASSERT_TRUE(shell.pump_until([&] { return terminal.modes.bracketed_paste; }, seconds(10)))
      << "the shell never enabled bracketed paste";

  // A marker split around an end marker rebuilds the end marker once the
  // inner one is removed; the paste must still stay one bracket.
  const std::string paste =
      "touch first-mark\x1b[20\x1b[201~1~\ntouch second-mark\ntouch third-mark";
  ASSERT_TRUE(send_paste(terminal.input_context(), paste).has_value());
  ASSERT_TRUE(shell.pump_until([&] { return shell.screen_contains("third-mark"); }, seconds(10)))
      << "the pasted text was never echoed";
  // Give the shell time to run anything it might (wrongly) run.
  shell.pump_until([] { return false; }, milliseconds(300));
  EXPECT_FALSE(made("first-mark"));
  EXPECT_FALSE(made("second-mark"));
  EXPECT_FALSE(made("third-mark"));

  ASSERT_TRUE(key_down(terminal.input_context(),
                       input_types::KeyCode::Char(input_types::KeyCode::kEnter),
                       input_types::Modifiers::NONE)
                  .has_value());
  EXPECT_TRUE(shell.pump_until([&] { return made("third-mark"); }, seconds(10)));
  EXPECT_TRUE(made("first-mark"));
  EXPECT_TRUE(made("second-mark"));
}

}  // namespace
}  // namespace term
