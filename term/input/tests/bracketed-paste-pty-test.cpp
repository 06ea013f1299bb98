// A real shell in a pseudo-terminal: it asks for bracketed paste itself, and
// a multi-line paste sent through the terminal (crafted marker fragments
// included) runs nothing until Enter is pressed.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "term/input/tests/input-test-support.h"

namespace term {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Writes answers to the pseudo-terminal's master side.
class FdSink final : public ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  ~FdSink() override { ::close(fd_); }
  errors::Result<void> write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        return std::unexpected(errors::system_error("write to pty", errno));
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
  }
  errors::Result<void> flush() override { return {}; }

 private:
  int fd_;
};

class ShellInPty {
 public:
  ~ShellInPty() {
    terminal_.reset();
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (master_ >= 0) ::close(master_);
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }

  bool start() {
    char templ[] = "/tmp/h-kbd-paste-XXXXXX";
    if (!::mkdtemp(templ)) return false;
    dir_ = templ;
    const std::string inputrc = (dir_ / "inputrc").string();
    std::ofstream(inputrc) << "set enable-bracketed-paste on\n";

    // Everything the child needs is built before the fork.
    std::vector<std::string> env_text = {"TERM=xterm-256color", "INPUTRC=" + inputrc,
                                         "HOME=" + dir_.string(), "PS1=$ ",
                                         "HISTFILE=/dev/null", "PATH=/usr/bin:/bin",
                                         "LC_ALL=C"};
    std::vector<char*> envp;
    for (std::string& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string bash = "/bin/bash", norc = "--norc", noprofile = "--noprofile", inter = "-i";
    char* argv[] = {bash.data(), norc.data(), noprofile.data(), inter.data(), nullptr};
    const std::string cwd = dir_.string();

    struct winsize size {};
    size.ws_row = 24;
    size.ws_col = 200;
    const pid_t pid = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid < 0) return false;
    if (pid == 0) {
      if (::chdir(cwd.c_str()) != 0) ::_exit(126);
      ::execve(bash.c_str(), argv, envp.data());
      ::_exit(127);
    }
    pid_ = pid;

    const int sink_fd = ::dup(master_);
    if (sink_fd < 0) return false;
    TerminalSize tsize;
    tsize.rows = 24;
    tsize.cols = 200;
    auto created = Terminal::create(tsize, default_terminal_configuration(), "Corvane", "test",
                                    std::make_unique<FdSink>(sink_fd));
    if (!created) return false;
    terminal_ = std::move(*created);
    return true;
  }

  // Feeds the shell's output to the terminal until `done` holds or the time
  // runs out.
  bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    char buf[4096];
    while (!done()) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      pollfd pfd{master_, POLLIN, 0};
      const int ready = ::poll(&pfd, 1, static_cast<int>(std::min<long>(left.count(), 50)));
      if (ready > 0) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) return done();
        terminal_->advance_bytes(std::string_view(buf, static_cast<std::size_t>(n)));
      }
    }
    return true;
  }

  bool screen_shows(std::string_view text) const {
    for (const std::string& row : terminal_->visible_text()) {
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  }

  Terminal& terminal() { return *terminal_; }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
  int master_ = -1;
  pid_t pid_ = -1;
  std::unique_ptr<Terminal> terminal_;
};

TEST(BracketedPastePty, MultiLinePasteWaitsForEnter) {
  ShellInPty shell;
  ASSERT_TRUE(shell.start());
  Terminal& terminal = shell.terminal();
  // The shell asks for bracketed paste itself when it reads a line.
  ASSERT_TRUE(shell.pump_until([&] { return terminal.bracketed_paste; }, std::chrono::seconds(10)))
      << "the shell never enabled bracketed paste";

  // A marker split around an end marker rebuilds the end marker once the
  // inner one is removed; the paste must still stay one bracket.
  const std::string paste =
      "touch first-mark\x1b[20\x1b[201~1~\ntouch second-mark\ntouch third-mark";
  ASSERT_TRUE(terminal.send_paste(paste).has_value());
  ASSERT_TRUE(shell.pump_until([&] { return shell.screen_shows("third-mark"); },
                               std::chrono::seconds(10)))
      << "the pasted text was never echoed";
  // Give the shell time to run anything it might (wrongly) run.
  shell.pump_until([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_FALSE(fs::exists(shell.dir() / "first-mark"));
  EXPECT_FALSE(fs::exists(shell.dir() / "second-mark"));
  EXPECT_FALSE(fs::exists(shell.dir() / "third-mark"));

  ASSERT_TRUE(terminal.key_down(vantile::KeyCode::Kind::Enter, input_types::Modifiers::NONE)
                  .has_value());
  EXPECT_TRUE(shell.pump_until([&] { return fs::exists(shell.dir() / "third-mark"); },
                               std::chrono::seconds(10)));
  EXPECT_TRUE(fs::exists(shell.dir() / "first-mark"));
  EXPECT_TRUE(fs::exists(shell.dir() / "second-mark"));
}

}  // namespace
}  // namespace term
