/*
 * Joins a child program on a pseudo-terminal to a Terminal by polling, with no thread of its own.
 * Output read from the master side goes into the terminal's parser, while answers go out through a
 * sink that writes to a duplicate of the same descriptor. The screen advances while one of the
 * waiting methods runs, since these call pump in slices of 20 ms. Once pump meets the end of the
 * output it sets a flag that stays set, and later waits find the program ended.
 */
#include "term/terminal/tests/pty-terminal-harness.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace term::testing {

namespace {

using Clock = std::chrono::steady_clock;

// The answers' way back to the program.
class FdSink : public ByteSink {
 public:
  // Takes ownership of the descriptor, which the destructor closes.
  explicit FdSink(int fd) : fd_(fd) {}
  ~FdSink() override { ::close(fd_); }

  errors::Result<void> write(std::string_view bytes) override {
    // A write may take part of the bytes: if 4 of 10 are accepted, the next round offers the other
    // 6. An interrupted call has consumed nothing and is simply repeated.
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

}  // namespace

errors::Result<std::unique_ptr<PtyTerminalHarness>> PtyTerminalHarness::start(
    const PtyProgram& program, const TerminalSize& size, SharedTerminalConfiguration config) {
  if (program.argv.empty()) return errors::fail("no program to start");

  test_support::PtyChildOptions options;
  options.argv = program.argv;
  for (const std::string& entry : program.environment) {
    const std::size_t equals = entry.find('=');
    // The split is at the first equals sign, so "A=b=c" sets A to "b=c"; an entry without one sets
    // that name to an empty value.
    options.set_env.emplace_back(entry.substr(0, equals),
                                 equals == std::string::npos ? "" : entry.substr(equals + 1));
  }
  const bool term_given = std::any_of(options.set_env.begin(), options.set_env.end(),
                                      [](const auto& entry) { return entry.first == "TERM"; });
  if (!term_given) options.set_env.emplace_back("TERM", "vt100");
  // Curses programs let these variables override the size the pseudo-terminal reports, so
  // inherited values would make them draw for the wrong screen.
  options.unset_env = {"LINES", "COLUMNS"};
  options.working_directory = program.working_directory;
  options.rows = static_cast<std::uint16_t>(size.rows);
  options.cols = static_cast<std::uint16_t>(size.cols);
  options.pixel_width = static_cast<std::uint16_t>(size.pixel_width);
  options.pixel_height = static_cast<std::uint16_t>(size.pixel_height);
  auto child = test_support::PtyChild::start(options);
  if (!child) return std::unexpected(child.error());
  const int master = (*child)->master();

  // From here the harness owns the child, so the error returns below destroy it too. The private
  // constructor is out of reach of make_unique.
  std::unique_ptr<PtyTerminalHarness> harness(new PtyTerminalHarness());
  harness->child_ = std::move(*child);
  // The sink closes what it is given, so it gets its own duplicate and the child's master stays
  // open for reading. Close-on-exec keeps the duplicate out of programs started later.
  const int answers_fd = ::fcntl(master, F_DUPFD_CLOEXEC, 0);
  if (answers_fd < 0) return errors::failf("dup: {}", std::strerror(errno));
  auto terminal = Terminal::create(size, std::move(config), "Corvane", "test",
                                   std::make_unique<FdSink>(answers_fd));
  if (!terminal) return std::unexpected(terminal.error());
  harness->terminal_ = std::move(*terminal);
  return harness;
}

PtyTerminalHarness::~PtyTerminalHarness() = default;

bool PtyTerminalHarness::type(std::string_view text) {
  for (const char c : text) {
    using input_types::KeyCode;
    // Without the cast, a byte above 127 would turn negative where char is signed.
    const KeyCode key = KeyCode::Char(static_cast<unsigned char>(c));
    if (!key_down(terminal_->input_context(), key, input_types::Modifiers::NONE)) return false;
  }
  return true;
}

bool PtyTerminalHarness::pump(std::chrono::milliseconds wait) {
  if (ended_) return false;
  pollfd pfd{child_->master(), POLLIN, 0};
  const int ready = ::poll(&pfd, 1, static_cast<int>(wait.count()));
  // A timeout and an interrupted poll both count as still open; the caller's deadline bounds the
  // retries.
  if (ready <= 0) return true;
  char buffer[65536];
  const ssize_t n = ::read(child_->master(), buffer, sizeof(buffer));
  if (n < 0 && errno == EINTR) return true;
  // Linux reports a closed far side as a read error (EIO) instead of zero bytes, so both mean the
  // end.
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
  // Changes are counted from this call on, so text left on the screen by earlier output isn't
  // enough by itself.
  std::uint64_t seen = terminal_->current_seqno();
  bool output = false;
  while (Clock::now() < deadline) {
    const bool open = pump(std::chrono::milliseconds(20));
    if (terminal_->current_seqno() != seen) {
      seen = terminal_->current_seqno();
      last_change = Clock::now();
      output = true;
    }
    // With a quiet time of 250 ms and the last change seen at 130 ms, this succeeds at the first
    // pass from 380 ms on.
    if (output && screen_contains(text) && Clock::now() - last_change >= quiet) return true;
    if (!open) return false;
  }
  return false;
}

bool PtyTerminalHarness::pump_until(const std::function<bool()>& done,
                                    std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // The condition is tested before the clock, so one that already holds succeeds even with a zero
  // timeout.
  while (!done()) {
    if (Clock::now() >= deadline) return false;
    if (!pump(std::chrono::milliseconds(20))) return done();
  }
  return true;
}

bool PtyTerminalHarness::wait_for_exit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    // Reading on while waiting also keeps the program from blocking on a full pseudo-terminal
    // buffer.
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
      // Height is tested before width, so a row with both bits gets just the height tag.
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
  // Rows are searched one at a time, so text that wraps onto a second row isn't found.
  for (const std::string& row : terminal_->visible_text()) {
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace term::testing
