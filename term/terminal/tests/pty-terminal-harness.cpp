#include "term/terminal/tests/pty-terminal-harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

namespace term::testing {

namespace {

using Clock = std::chrono::steady_clock;

// The answers' way back to the program.
class FdSink : public ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  ~FdSink() override { ::close(fd_); }

  errors::Result<void> write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return errors::failf("writing to the pseudo-terminal: {}", std::strerror(errno));
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
  }
  errors::Result<void> flush() override { return {}; }

 private:
  int fd_;
};

std::string find_program(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/bin:/bin";
  while (!dirs.empty()) {
    const std::size_t colon = dirs.find(':');
    const std::string dir(dirs.substr(0, colon));
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    const std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

}  // namespace

errors::Result<std::unique_ptr<PtyTerminalHarness>> PtyTerminalHarness::start(
    const PtyProgram& program, const TerminalSize& size, SharedTerminalConfiguration config) {
  if (program.argv.empty()) return errors::fail("no program to start");
  const std::string path = find_program(program.argv[0]);
  if (path.empty()) return errors::failf("program {} not found", program.argv[0]);

  // Everything the child needs is built before the fork: it only execs.
  std::vector<std::string> env_strings;
  const auto name_of = [](std::string_view entry) { return entry.substr(0, entry.find('=') + 1); };
  const auto given = [&](std::string_view name) {
    return std::any_of(program.environment.begin(), program.environment.end(),
                       [&](const std::string& own) { return name_of(own) == name; });
  };
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view name = name_of(*e);
    if (name != "TERM=" && name != "LINES=" && name != "COLUMNS=" && !given(name)) {
      env_strings.emplace_back(*e);
    }
  }
  env_strings.insert(env_strings.end(), program.environment.begin(), program.environment.end());
  if (!given("TERM=")) env_strings.emplace_back("TERM=vt100");
  std::vector<char*> envp;
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> arg_strings = program.argv;
  std::vector<char*> args;
  for (auto& s : arg_strings) args.push_back(s.data());
  args.push_back(nullptr);
  const std::string cwd = program.working_directory;

  struct winsize ws {};
  ws.ws_row = static_cast<unsigned short>(size.rows);
  ws.ws_col = static_cast<unsigned short>(size.cols);
  ws.ws_xpixel = static_cast<unsigned short>(size.pixel_width);
  ws.ws_ypixel = static_cast<unsigned short>(size.pixel_height);

  int master = -1;
  const pid_t child = ::forkpty(&master, nullptr, nullptr, &ws);
  if (child < 0) return errors::failf("forkpty: {}", std::strerror(errno));
  if (child == 0) {
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::execve(path.c_str(), args.data(), envp.data());
    ::_exit(127);
  }
  ::fcntl(master, F_SETFD, FD_CLOEXEC);

  std::unique_ptr<PtyTerminalHarness> harness(new PtyTerminalHarness());
  harness->child_ = child;
  harness->master_ = master;
  const int answers_fd = ::fcntl(master, F_DUPFD_CLOEXEC, 0);
  if (answers_fd < 0) return errors::failf("dup: {}", std::strerror(errno));
  auto terminal = Terminal::create(size, std::move(config), "Corvane", "test",
                                   std::make_unique<FdSink>(answers_fd));
  if (!terminal) return std::unexpected(terminal.error());
  harness->terminal_ = std::move(*terminal);
  return harness;
}

PtyTerminalHarness::~PtyTerminalHarness() {
  if (master_ >= 0) ::close(master_);
  if (child_ > 0) {
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    int status = 0;
    ::kill(child_, SIGHUP);
    while (::waitpid(child_, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

bool PtyTerminalHarness::type(std::string_view text) {
  for (const char c : text) {
    using input_types::term_keys::KeyCode;
    const KeyCode key =
        c == '\r' ? KeyCode(KeyCode::Kind::Enter) : KeyCode::Char(static_cast<unsigned char>(c));
    if (!terminal_->key_down(key, input_types::Modifiers::NONE)) return false;
  }
  return true;
}

bool PtyTerminalHarness::pump(std::chrono::milliseconds wait) {
  if (ended_) return false;
  pollfd pfd{master_, POLLIN, 0};
  const int ready = ::poll(&pfd, 1, static_cast<int>(wait.count()));
  if (ready <= 0) return true;
  char buffer[65536];
  const ssize_t n = ::read(master_, buffer, sizeof(buffer));
  if (n < 0 && errno == EINTR) return true;
  if (n <= 0) {
    ended_ = true;
    return false;
  }
  terminal_->advance_bytes(std::string_view(buffer, static_cast<std::size_t>(n)));
  return true;
}

bool PtyTerminalHarness::wait_for(std::string_view text, std::chrono::milliseconds timeout,
                                  std::chrono::milliseconds quiet) {
  const auto deadline = Clock::now() + timeout;
  auto last_change = Clock::now();
  std::uint64_t seen = terminal_->current_seqno();
  bool output = false;
  while (Clock::now() < deadline) {
    const bool open = pump(std::chrono::milliseconds(20));
    if (terminal_->current_seqno() != seen) {
      seen = terminal_->current_seqno();
      last_change = Clock::now();
      output = true;
    }
    if (output && screen_contains(text) && Clock::now() - last_change >= quiet) return true;
    if (!open) return false;
  }
  return false;
}

bool PtyTerminalHarness::pump_until(const std::function<bool()>& done,
                                    std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!done()) {
    if (Clock::now() >= deadline) return false;
    if (!pump(std::chrono::milliseconds(20))) return done();
  }
  return true;
}

bool PtyTerminalHarness::wait_for_exit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    if (!pump(std::chrono::milliseconds(20))) return true;
  }
  return false;
}

std::string PtyTerminalHarness::screen_text(bool line_sizes) const {
  using Bits = surface::LineBits;
  const Screen& screen = terminal_->active_screen();
  std::string out;
  VisibleRowIndex y = 0;
  for (const std::string& row : terminal_->visible_text()) {
    if (line_sizes) {
      const Bits bits = screen.visible_line(y).bits();
      if (bits.contains(Bits::DOUBLE_HEIGHT_TOP)) {
        out += "[dh-top] ";
      } else if (bits.contains(Bits::DOUBLE_HEIGHT_BOTTOM)) {
        out += "[dh-bottom] ";
      } else if (bits.contains(Bits::DOUBLE_WIDTH)) {
        out += "[dw] ";
      }
    }
    out += row;
    out += '\n';
    ++y;
  }
  return out;
}

bool PtyTerminalHarness::screen_contains(std::string_view text) const {
  for (const std::string& row : terminal_->visible_text()) {
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace term::testing
