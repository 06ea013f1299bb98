/*
 * Runs a program on a pseudo-terminal and plays the terminal's part for it. start() launches the
 * child; pump() does the reading, passing each chunk to output_ and to the model, whose replies
 * return to the child through AnswerSink. pump_until() and wait_exit() loop around pump(), so
 * queries get answered only while a test is inside one of them.
 */
#include "cli/tools/tests/model-terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cli::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Owns fd_ and closes it. With answer_ false the bytes are dropped yet write() reports success, so
// the model carries on while the program hears nothing.
class AnswerSink : public term::ByteSink {
 public:
  AnswerSink(int fd, bool answer) : fd_(fd), answer_(answer) {}
  ~AnswerSink() override { ::close(fd_); }
  errors::Result<void> write(std::string_view bytes) override {
    while (answer_ && !bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errors::failf("writing an answer: {}", std::strerror(errno));
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
  }
  errors::Result<void> flush() override { return {}; }

 private:
  int fd_;
  bool answer_;
};

}  // namespace

errors::Result<std::unique_ptr<ModelTerminal>> ModelTerminal::start(std::vector<std::string> argv,
                                                                    const ModelOptions& options) {
  test_support::PtyChildOptions child;
  child.argv = std::move(argv);
  child.set_env = options.env;
  child.set_env.emplace_back("TERM", "xterm-256color");
  child.unset_env = {"TMUX", "LINES", "COLUMNS"};
  child.rows = static_cast<std::uint16_t>(options.rows);
  child.cols = static_cast<std::uint16_t>(options.cols);
  child.pixel_width = static_cast<std::uint16_t>(options.cols * options.cell_width);
  child.pixel_height = static_cast<std::uint16_t>(options.rows * options.cell_height);
  // With echo on, the terminal driver would send the model's answers back as output, and they
  // would land in output_.
  child.echo = false;
  auto started = test_support::PtyChild::start(child);
  if (!started) return std::unexpected(started.error());
  std::unique_ptr<ModelTerminal> model(new ModelTerminal());
  model->child_ = std::move(*started);
  // The sink closes the descriptor it is given, so it gets a duplicate; closing master() itself
  // would take it away from child_.
  const int answers = ::fcntl(model->child_->master(), F_DUPFD_CLOEXEC, 0);
  if (answers < 0) return errors::failf("dup: {}", std::strerror(errno));
  term::TerminalSize size{options.rows, options.cols, options.cols * options.cell_width,
                          options.rows * options.cell_height, 96};
  auto terminal =
      term::Terminal::create(size, std::make_shared<term::TerminalConfiguration>(), "tondrel-tty",
                             "test", std::make_unique<AnswerSink>(answers, options.answer));
  if (!terminal) return std::unexpected(terminal.error());
  model->terminal_ = std::move(*terminal);
  return model;
}

ModelTerminal::~ModelTerminal() = default;

bool ModelTerminal::pump(std::chrono::milliseconds wait) {
  if (ended_) return false;
  pollfd pfd{child_->master(), POLLIN, 0};
  // A quiet interval or a failed poll still returns true: false is kept for the end of output, and
  // time limits are the callers' job.
  if (::poll(&pfd, 1, static_cast<int>(wait.count())) <= 0) return true;
  char buffer[65536];
  const ssize_t n = ::read(child_->master(), buffer, sizeof(buffer));
  if (n < 0 && errno == EINTR) return true;
  // On Linux, reading the master fails with EIO once the last slave descriptor is closed, so an
  // error here is a normal end of output.
  if (n <= 0) {
    ended_ = true;
    return false;
  }
  output_.append(buffer, static_cast<std::size_t>(n));
  terminal_->advance_bytes(std::string_view(buffer, static_cast<std::size_t>(n)));
  return true;
}

bool ModelTerminal::pump_until(const std::function<bool()>& done,
                               std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!done()) {
    if (Clock::now() >= deadline) return false;
    if (!pump(std::chrono::milliseconds(20))) return done();
  }
  return true;
}

std::optional<int> ModelTerminal::wait_exit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // Output is drained before the wait because a child that fills the terminal's buffer blocks in
  // its write and cannot exit.
  while (pump(std::chrono::milliseconds(20))) {
    if (Clock::now() >= deadline) return std::nullopt;
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // When output ends right at the deadline, `left` may be zero or negative; the floor still gives
  // the child 100 ms to exit.
  return child_->wait_exit(std::max(left, std::chrono::milliseconds(100)));
}

std::string ModelTerminal::screen_text() const {
  std::string out;
  for (const std::string& row : terminal_->visible_text()) out += row + "\n";
  return out;
}

}  // namespace cli::testing
