/*
 * Drives a real tty through file descriptors: termios for the mode, ioctls for the size, and one
 * poll loop that waits on both the tty and a self-pipe. Input runs from read_input through the
 * parser into a queue, from which poll_input hands out one event per call before it waits again.
 * Output runs from the renderer through a Target that gathers bytes, then through write_all to the
 * descriptor. Two flags remember a raw mode or alternate screen still in force, so that the
 * destructor can undo them before an owned descriptor is closed.
 */
#include "vantile/tty/tty-terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <utility>

#include "vantile/render/terminfo-renderer.h"
#include "vantile/terminfo/capabilities.h"

namespace vantile {

using input_types::KeyCode;
using input_types::Modifiers;
using input_types::term_keys::KeyEvent;
namespace {

constexpr std::size_t kReadSize = 4096;
constexpr std::size_t kDefaultRows = 24;
constexpr std::size_t kDefaultCols = 80;

ToolkitError os_error(std::string_view what, int errnum) {
  return ToolkitError(IoError::from_errno(errnum)).with_context(std::string(what));
}

}  // namespace

// A self-pipe that wakes poll_input. Shared with the wakers handed out, so
// that a waker that outlives the terminal writes to no reused descriptor.
struct TtyTerminal::WakePipe {
  int read_fd = -1;
  int write_fd = -1;
  ~WakePipe() {
    if (read_fd >= 0) ::close(read_fd);
    if (write_fd >= 0) ::close(write_fd);
  }
};

ToolkitResult<std::unique_ptr<TtyTerminal>> TtyTerminal::open(
    int read_fd, int write_fd, std::unique_ptr<ChangeRenderer> renderer) {
  termios saved{};
  // This call doubles as the check that read_fd is a terminal. write_fd is not checked, so flush
  // has to tolerate ENOTTY.
  if (::tcgetattr(read_fd, &saved) != 0)
    return std::unexpected(os_error("reading the terminal mode", errno));
  auto wake = std::make_shared<WakePipe>();
  int fds[2];
  // Both ends must be non-blocking: poll_input drains until the pipe is empty, and a waker must
  // not stall on a full pipe.
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
    return std::unexpected(os_error("creating the wake pipe", errno));
  wake->read_fd = fds[0];
  wake->write_fd = fds[1];
  if (!renderer) {
    auto capabilities = Capabilities::from_hints(CapabilityHints::from_environment());
    if (!capabilities) return std::unexpected(std::move(capabilities.error()));
    renderer = std::make_unique<TerminfoRenderer>(std::move(*capabilities));
  }
  return std::unique_ptr<TtyTerminal>(
      new TtyTerminal(read_fd, write_fd, false, saved, std::move(wake), std::move(renderer)));
}

ToolkitResult<std::unique_ptr<TtyTerminal>> TtyTerminal::open_controlling_tty() {
  const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::unexpected(os_error("opening /dev/tty", errno));
  auto terminal = open(fd, fd);
  // open leaves the descriptor with its caller, so a failure must close it here; owns_fd_ is set
  // only once a terminal exists to take it over.
  if (!terminal) {
    ::close(fd);
    return terminal;
  }
  (*terminal)->owns_fd_ = true;
  return terminal;
}

TtyTerminal::TtyTerminal(int read_fd, int write_fd, bool owns_fd, const termios& saved,
                         std::shared_ptr<WakePipe> wake, std::unique_ptr<ChangeRenderer> renderer)
    : read_fd_(read_fd),
      write_fd_(write_fd),
      owns_fd_(owns_fd),
      saved_(saved),
      wake_(std::move(wake)),
      renderer_(std::move(renderer)) {}

TtyTerminal::~TtyTerminal() {
  // The screen and the mode are restored while the descriptors are still open. Errors are dropped,
  // as a destructor cannot return them.
  if (alternate_screen_) (void)exit_alternate_screen();
  if (raw_) (void)set_cooked_mode();
  if (owns_fd_) {
    ::close(read_fd_);
    if (write_fd_ != read_fd_) ::close(write_fd_);
  }
}

ToolkitResult<void> TtyTerminal::set_raw_mode() {
  // Starting from saved_ rather than from the current mode makes repeated calls give the same
  // result.
  termios raw = saved_;
  ::cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // TCSANOW keeps what the user typed ahead.
  if (::tcsetattr(read_fd_, TCSANOW, &raw) != 0)
    return std::unexpected(os_error("setting raw mode", errno));
  raw_ = true;
  return {};
}

ToolkitResult<void> TtyTerminal::set_cooked_mode() {
  if (::tcsetattr(read_fd_, TCSANOW, &saved_) != 0)
    return std::unexpected(os_error("setting cooked mode", errno));
  raw_ = false;
  return {};
}

ToolkitResult<void> TtyTerminal::enter_alternate_screen() {
  if (auto r = write_all("\x1b[?1049h"); !r) return r;
  alternate_screen_ = true;
  return {};
}

ToolkitResult<void> TtyTerminal::exit_alternate_screen() {
  // The flag falls only after the write succeeded, so after a failure the destructor tries again.
  if (auto r = write_all("\x1b[?1049l"); !r) return r;
  alternate_screen_ = false;
  return {};
}

ToolkitResult<ScreenSize> TtyTerminal::get_screen_size() {
  winsize ws{};
  // The input descriptor is asked only when the output one fails, for example because output goes
  // to a file.
  if (::ioctl(write_fd_, TIOCGWINSZ, &ws) != 0 && ::ioctl(read_fd_, TIOCGWINSZ, &ws) != 0) {
    return std::unexpected(os_error("reading the terminal size", errno));
  }
  return ScreenSize{ws.ws_row ? ws.ws_row : kDefaultRows, ws.ws_col ? ws.ws_col : kDefaultCols,
                    ws.ws_xpixel, ws.ws_ypixel};
}

ToolkitResult<void> TtyTerminal::set_screen_size(ScreenSize size) {
  // A winsize field has 16 bits: 70000 becomes 65535 here, where a bare cast would wrap it to
  // 4464.
  auto narrow = [](std::size_t v) { return static_cast<unsigned short>(v > 0xFFFF ? 0xFFFF : v); };
  winsize ws{narrow(size.rows), narrow(size.cols), narrow(size.xpixel), narrow(size.ypixel)};
  if (::ioctl(write_fd_, TIOCSWINSZ, &ws) != 0)
    return std::unexpected(os_error("setting the terminal size", errno));
  return {};
}

// Collects the renderer's output and writes it in one go when flushed.
class TtyTerminal::Target final : public RenderTarget {
 public:
  explicit Target(TtyTerminal& tty) : tty_(tty) {}

  std::expected<void, IoError> write_bytes(std::string_view bytes) override {
    buffer_ += bytes;
    return {};
  }
  std::expected<void, IoError> flush() override {
    // The buffer is emptied even when the write failed, so a later flush does not repeat bytes
    // that may have gone out in part.
    auto written = tty_.write_all(buffer_);
    buffer_.clear();
    if (!written) {
      return std::unexpected(IoError::wrapping(std::make_shared<ToolkitError>(written.error())));
    }
    return {};
  }
  ToolkitResult<CellSize> size_in_cells() override {
    auto size = tty_.get_screen_size();
    if (!size) return std::unexpected(std::move(size.error()));
    return CellSize{size->cols, size->rows};
  }

 private:
  TtyTerminal& tty_;
  std::string buffer_;
};

ToolkitResult<void> TtyTerminal::render(std::span<const surface::Change> changes) {
  Target target(*this);
  auto rendered = renderer_->render_to(changes, target);
  if (rendered) return rendered;
  // What was rendered before a failing change still goes out.
  if (auto r = target.flush(); !r) return std::unexpected(ToolkitError(r.error()));
  return rendered;
}

ToolkitResult<void> TtyTerminal::flush() {
  // Output is written as it is rendered; wait until the tty has taken it.
  if (::tcdrain(write_fd_) != 0 && errno != ENOTTY && errno != EINVAL) {
    return std::unexpected(os_error("flushing the terminal", errno));
  }
  return {};
}

ToolkitResult<void> TtyTerminal::write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(write_fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      // A non-blocking descriptor is full: wait without limit until it takes more instead of
      // spinning.
      if (errno == EAGAIN) {
        pollfd p{write_fd_, POLLOUT, 0};
        ::poll(&p, 1, -1);
        continue;
      }
      return std::unexpected(os_error("writing to the terminal", errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

std::optional<InputEvent> TtyTerminal::take_event() {
  if (queue_.empty()) return std::nullopt;
  InputEvent event = std::move(queue_.front());
  queue_.pop_front();
  if (KeyEvent* key = event.as_key(); key && key->modifiers.contains(Modifiers::CTRL)) {
    if (auto c = key->key.as_char(); c && *c >= 'a' && *c <= 'z')
      key->key = KeyCode::Char(*c - 'a' + 'A');
  }
  return event;
}

// False is no error: the read was interrupted, found nothing, or its bytes completed no event, and
// poll_input goes on waiting.
ToolkitResult<bool> TtyTerminal::read_input() {
  std::array<char, kReadSize> buffer;
  const ssize_t n = ::read(read_fd_, buffer.data(), buffer.size());
  if (n < 0) {
    if (errno == EINTR || errno == EAGAIN) return false;
    // On Linux a pseudo-terminal master gives EIO once the other side is closed, so it counts as
    // end of file like a read of 0 bytes.
    if (errno == EIO) return std::unexpected(ToolkitError(IoError::unexpected_eof("End Of File")));
    return std::unexpected(os_error("reading from the terminal", errno));
  }
  if (n == 0) return std::unexpected(ToolkitError(IoError::unexpected_eof("End Of File")));
  // The last argument is true only for a read that filled all 4096 bytes, when more may be
  // waiting.
  parser_.parse(
      std::string_view(buffer.data(), static_cast<std::size_t>(n)),
      [this](InputEvent e) { queue_.push_back(std::move(e)); },
      static_cast<std::size_t>(n) == buffer.size());
  return !queue_.empty();
}

ToolkitResult<std::optional<InputEvent>> TtyTerminal::poll_input(
    std::optional<std::chrono::milliseconds> wait) {
  if (auto event = take_event()) return event;
  using Clock = std::chrono::steady_clock;
  const auto deadline = wait ? std::optional(Clock::now() + *wait) : std::nullopt;
  while (true) {
    int timeout = -1;
    if (deadline) {
      // Rounding up keeps a remainder of 0.4 ms from becoming a timeout of 0 and a busy loop. The
      // cap of 1 << 30 ms fits poll's int; a longer wait goes round the loop again. A wait of 0
      // still polls once.
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      timeout = left > 0 ? static_cast<int>(std::min<long long>(left, 1 << 30)) : 0;
    }
    std::array<pollfd, 2> fds{{{read_fd_, POLLIN, 0}, {wake_->read_fd, POLLIN, 0}}};
    const int ready = ::poll(fds.data(), fds.size(), timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(os_error("waiting for terminal input", errno));
    }
    // Draining merges several wakes into one Wakeup event. Tty input that is ready at the same
    // time is left unread for the next call.
    if (fds[1].revents & POLLIN) {
      char drain[64];
      while (::read(wake_->read_fd, drain, sizeof drain) > 0) {
      }
      return std::optional(InputEvent::wakeup());
    }
    // Hang-up and error count as readable so that read_input can report them; ignoring them would
    // make poll return at once, over and over.
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
      auto got = read_input();
      if (!got) return std::unexpected(std::move(got.error()));
      if (*got) return take_event();
    }
    if (deadline && Clock::now() >= *deadline) return std::optional<InputEvent>();
  }
}

TerminalWaker TtyTerminal::waker() {
  // The lambda holds the pipe, not the terminal, so both ends stay open while a waker exists and a
  // late wake cannot hit EPIPE.
  std::shared_ptr<WakePipe> wake = wake_;
  return TerminalWaker([wake]() -> ToolkitResult<void> {
    const char byte = 1;
    // EAGAIN means the pipe is full, so unread bytes already guarantee a wakeup.
    if (::write(wake->write_fd, &byte, 1) < 0 && errno != EAGAIN) {
      return std::unexpected(os_error("waking the terminal", errno));
    }
    return {};
  });
}

}  // namespace vantile
