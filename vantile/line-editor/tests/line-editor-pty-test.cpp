// Runs the line editor program on a pseudo-terminal, types into it and reads
// back the lines it reports.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace vantile {
namespace {

using namespace std::chrono_literals;

std::string unhex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return out;
}

// The program on the slave side of a pseudo-terminal; killed and reaped at the end.
class PtyChild {
 public:
  explicit PtyChild(const char* program) {
    winsize ws{24, 80, 0, 0};
    pid_ = ::forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      ::execl(program, program, static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~PtyChild() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;

  bool started() const { return pid_ > 0 && master_ >= 0; }

  void write(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(master_, bytes.data(), bytes.size());
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // Reads until `needle` appears after what earlier calls consumed; returns
  // the output up to and including it, or nothing after `timeout`.
  std::optional<std::string> read_until(std::string_view needle,
                                        std::chrono::milliseconds timeout = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
      if (auto at = output_.find(needle, consumed_); at != std::string::npos) {
        std::string piece = output_.substr(consumed_, at + needle.size() - consumed_);
        consumed_ = at + needle.size();
        return piece;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left <= 0ms) return std::nullopt;
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) return std::nullopt;  // the child is gone
      output_.append(buffer, static_cast<std::size_t>(n));
    }
  }

  // The exit status once the child has ended, within `timeout`.
  std::optional<int> wait_exit(std::chrono::milliseconds timeout = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  std::string output_;
  std::size_t consumed_ = 0;
};

// The next result line the program reports, as "line:<text>", "cancelled" or "error:<text>".
std::optional<std::string> next_result(PtyChild& child) {
  if (!child.read_until("RESULT:")) return std::nullopt;
  auto rest = child.read_until("\n");
  if (!rest) return std::nullopt;
  std::string result = *rest;
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r')) result.pop_back();
  if (result.starts_with("line:")) return "line:" + unhex(result.substr(5));
  return result;
}

TEST(LineEditorPtyTest, ReadsLinesWithHistorySearchAndCompletion) {
  PtyChild child(VANTILE_LINE_EDITOR_PROGRAM);
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.read_until("edit> ")) << "no prompt";

  struct Step {
    const char* what;
    std::string keys;
    std::string expected;
  };
  const Step steps[] = {
      {"plain line", "hello\r", "line:hello"},
      {"history recall", "\x1b[A\r", "line:hello"},
      {"older entries", "\x1b[A\x1b[A\r", "line:second command"},
      {"reverse search",
       "\x12"
       "first\r",
       "line:first command"},
      {"completion cycles", "git ch\t\t\r", "line:git cherry-pick"},
      {"cursor keys", "abc\x1b[D\x1b[DX\r", "line:aXbc"},
      {"line start and end", "world\x01hello \x05!\r", "line:hello world!"},
      {"word left with Alt",
       "one two\x1b"
       "bX\r",
       "line:one Xtwo"},
      {"kill to start", "junk\x15kept\r", "line:kept"},
      {"bracketed paste", "\x1b[200~pasted text\x1b[201~\r", "line:pasted text"},
      {"wide characters", "\xc3\xa9t\xc3\xa9 \xe6\x97\xa5\x7f\xe6\x9c\xac\r",
       "line:\xc3\xa9t\xc3\xa9 \xe6\x9c\xac"},
      {"cancel", "oops\x03", "cancelled"},
  };
  for (const Step& step : steps) {
    child.write(step.keys);
    const auto result = next_result(child);
    ASSERT_TRUE(result.has_value()) << step.what << ": no result";
    EXPECT_EQ(*result, step.expected) << step.what;
    ASSERT_TRUE(child.read_until("edit> ")) << step.what << ": no prompt after it";
  }

  child.write("\x04");
  EXPECT_EQ(next_result(child), std::optional<std::string>("error:End Of File"));
  EXPECT_EQ(child.wait_exit(), std::optional<int>(0));
}

}  // namespace
}  // namespace vantile
