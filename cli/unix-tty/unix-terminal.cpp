/*
 * Drives the controlling terminal: it switches modes, gathers output, renders changes and turns
 * input and window-size signals into events. Rendered changes, mode sequences, plain writes and
 * probe queries go through one OutputBuffer, which keeps them in the order they were made. A
 * SIGWINCH handler sends a byte through a socket pair, so poll_input can wait for resizes and keys
 * in a single poll. The handler finds its descriptor in a process-wide variable, so resize notices
 * go to one terminal at a time. Output may sit in the buffer until a flush, and the destructor
 * undoes the modes before it closes the descriptors.
 */
#include "cli/unix-tty/unix-terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "cli/unix-tty/raw-tty.h"
#include "pty/descriptors/file-descriptor.h"

namespace cli::unix_tty {

namespace {

// The write end of the resize pair of the terminal that is open; the
// handler only writes one byte into it.
std::atomic<int> g_resize_fd{-1};
// What was installed for SIGWINCH before create; the destructor puts it back.
struct sigaction g_previous_action {};

void on_sigwinch(int) {
  // The handler can interrupt code that is about to look at errno, so the value is restored on the
  // way out.
  const int saved = errno;
  const int fd = g_resize_fd.load();
  if (fd >= 0) {
    const char byte = 1;
    // The socket is non-blocking, so a full one makes the write fail instead of hanging the
    // handler. Losing that byte does no harm, as the bytes already waiting announce the resize.
    [[maybe_unused]] ssize_t n = ::write(fd, &byte, 1);
  }
  errno = saved;
}

// Collects the renderer's output into the terminal's buffer.
class BufferTarget final : public vantile::RenderTarget {
 public:
  BufferTarget(OutputBuffer& out, const pty::PtySize& size) : out_(out), size_(size) {}
  std::expected<void, vantile::IoError> write_bytes(std::string_view bytes) override {
    if (auto w = out_.write_all(bytes); !w)
      return std::unexpected(vantile::IoError::with_message(w.error().to_string()));
    return {};
  }
  // Does nothing on purpose: rendered bytes stay in the OutputBuffer with the rest until that is
  // flushed or runs full.
  std::expected<void, vantile::IoError> flush() override { return {}; }
  vantile::ToolkitResult<vantile::CellSize> size_in_cells() override {
    return vantile::CellSize{size_.cols, size_.rows};
  }

 private:
  OutputBuffer& out_;
  pty::PtySize size_;
};

}  // namespace

errors::Result<std::size_t> OutputBuffer::write(std::string_view bytes) {
  // With 4007 bytes held, 100 more would make 4107, so the held ones go out first. 4000 held plus
  // 96 is exactly 4096 and still fits.
  if (buffer_.size() + bytes.size() > kCapacity) {
    if (auto f = flush(); !f) return std::unexpected(f.error());
  }
  // The buffer is empty here: anything held plus 4096 or more has already forced the flush above.
  // That is why a direct write cannot overtake older bytes.
  if (bytes.size() >= kCapacity) {
    for (;;) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errors::fail(std::strerror(errno));
      return static_cast<std::size_t>(n);
    }
  }
  buffer_.append(bytes);
  return bytes.size();
}

errors::Result<void> OutputBuffer::write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    auto n = write(bytes);
    if (!n) return std::unexpected(n.error());
    // Without this check, a write that takes nothing would repeat forever.
    if (*n == 0) return errors::fail("failed to write whole buffer");
    // A direct write may be short. If 3000 of 5000 bytes are taken, the remaining 2000 are below
    // the capacity and end up in the buffer on the next round.
    bytes.remove_prefix(*n);
  }
  return {};
}

errors::Result<void> OutputBuffer::flush() {
  auto written = write_all_fd(fd_, buffer_);
  // Cleared even when the write failed: part of the bytes may be out already, and keeping them
  // would send that part twice.
  buffer_.clear();
  if (!written) return written;
  if (::tcdrain(fd_) != 0) return std::unexpected(errors::system_error("tcdrain failed", errno));
  return {};
}

errors::Result<std::unique_ptr<UnixTerminal>> UnixTerminal::create(
    vantile::Capabilities capabilities) {
  // Opening the device by name reaches the terminal even when standard input and output are
  // redirected.
  const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (tty < 0) return std::unexpected(errors::system_error("opening /dev/tty", errno));
  auto read_channel = pty::FileDescriptor::dup(tty);
  auto write_channel = pty::FileDescriptor::dup(tty);
  ::close(tty);
  if (!read_channel) return std::unexpected(read_channel.error());
  if (!write_channel) return std::unexpected(write_channel.error());
  // The modes are read before anything changes them; set_cooked_mode and the destructor both
  // return to this copy.
  termios saved{};
  if (::tcgetattr(write_channel->raw(), &saved) != 0) {
    return std::unexpected(errors::system_error("get_termios failed", errno));
  }
  // From here on the terminal object owns both descriptors, so an early return below runs its
  // destructor, which restores the modes and closes them.
  std::unique_ptr<UnixTerminal> terminal(new UnixTerminal(std::move(*read_channel).release(),
                                                          std::move(*write_channel).release(),
                                                          saved, std::move(capabilities)));
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair) != 0) {
    return std::unexpected(errors::system_error("creating the resize socket pair", errno));
  }
  terminal->resize_read_ = pair[0];
  terminal->resize_write_ = pair[1];
  // Stored before the handler is installed, so the first signal already finds a descriptor to
  // write to.
  g_resize_fd.store(pair[1]);
  struct sigaction action {};
  action.sa_handler = on_sigwinch;
  sigemptyset(&action.sa_mask);
  if (::sigaction(SIGWINCH, &action, &g_previous_action) != 0) {
    return std::unexpected(errors::system_error("registering the SIGWINCH handler", errno));
  }
  if (auto blocking = pty::FileDescriptor::adopt(terminal->read_fd_); true) {
    auto set = blocking.set_non_blocking(false);
    // The wrapper is borrowed for one call. Releasing it leaves read_fd_ open and in the
    // terminal's hands.
    std::move(blocking).release();
    if (!set) return std::unexpected(set.error());
  }
  return terminal;
}

// capabilities_ is declared before renderer_, so it is copied before the argument is moved into
// the renderer. Swapping the two members would copy from a moved-from value.
UnixTerminal::UnixTerminal(int read_fd, int write_fd, const termios& saved,
                           vantile::Capabilities capabilities)
    : read_fd_(read_fd),
      output_(write_fd),
      saved_(saved),
      capabilities_(capabilities),
      renderer_(std::move(capabilities)) {}

UnixTerminal::~UnixTerminal() {
  const surface::Change visible(
      surface::Change::CursorVisibility{surface::CursorVisibility::Visible});
  // A destructor has no way to report an error, so each result is dropped and the remaining steps
  // still run.
  [[maybe_unused]] auto shown = render(std::span(&visible, 1));
  if (capabilities_.bracketed_paste()) [[maybe_unused]]
    auto w = output_.write_all("\x1b[?2004l");
  if (capabilities_.mouse_reporting()) {
    [[maybe_unused]] auto w = output_.write_all("\x1b[?1006l\x1b[?1003l");
  }
  [[maybe_unused]] auto w = output_.write_all("\x1b[>4;0m");
  // The sequences must leave before the descriptors close; output_ does not write out its rest on
  // its own.
  [[maybe_unused]] auto f = output_.flush();
  if (resize_write_ >= 0) {
    ::sigaction(SIGWINCH, &g_previous_action, nullptr);
    // The old action is back by now, and the number is withdrawn before the sockets close, so the
    // handler cannot write to a closed or reused descriptor.
    g_resize_fd.store(-1);
    ::close(resize_write_);
    ::close(resize_read_);
  }
  ::tcsetattr(output_.fd(), TCSANOW, &saved_);
  ::close(output_.fd());
  ::close(read_fd_);
}

errors::Result<void> UnixTerminal::set_raw_mode() {
  termios mode{};
  if (::tcgetattr(output_.fd(), &mode) != 0) {
    return std::unexpected(errors::system_error("get_termios failed", errno));
  }
  ::cfmakeraw(&mode);
  // TCSAFLUSH waits for pending output and throws away input not read yet, so keys typed before
  // the switch are lost.
  if (::tcsetattr(output_.fd(), TCSAFLUSH, &mode) != 0) {
    return std::unexpected(
        errors::system_error("set_termios failed", errno).add_context("failed to set raw mode"));
  }
  std::string modes;
  if (capabilities_.bracketed_paste()) modes += "\x1b[?2004h";
  if (capabilities_.mouse_reporting()) modes += "\x1b[?1003h\x1b[?1006h";
  modes += "\x1b[>4;2m";
  if (auto w = output_.write_all(modes); !w) return w;
  return output_.flush();
}

errors::Result<void> UnixTerminal::set_cooked_mode() {
  // This only joins the buffer. Unlike set_raw_mode there is no flush here, so the sequence goes
  // out with a later one.
  if (auto w = output_.write_all("\x1b[>4;1m"); !w) return w;
  if (::tcsetattr(output_.fd(), TCSANOW, &saved_) != 0) {
    return std::unexpected(errors::system_error("set_termios failed", errno));
  }
  return {};
}

errors::Result<void> UnixTerminal::write(std::string_view bytes) {
  return output_.write_all(bytes);
}

errors::Result<pty::PtySize> UnixTerminal::window_size() const {
  // The namespace is spelled out to reach the free function; the bare name would find this method.
  return unix_tty::window_size(output_.fd());
}

errors::Result<void> UnixTerminal::render(std::span<const surface::Change> changes) {
  auto size = window_size();
  BufferTarget target(output_, size ? *size : pty::PtySize{});
  auto rendered = renderer_.render_to(changes, target);
  if (!rendered) return errors::fail(vantile::chain_to_string(rendered.error()));
  return {};
}

errors::Result<std::optional<vantile::InputEvent>> UnixTerminal::resize_check() {
  // One read takes up to 64 notices together: three signals in quick succession give a single
  // event, with the size as it is now.
  char bytes[64];
  const ssize_t n = ::read(resize_read_, bytes, sizeof(bytes));
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
    return std::optional<vantile::InputEvent>{};
  }
  if (n < 0) return errors::failf("failed to read sigwinch pipe {}", std::strerror(errno));
  if (n == 0) return std::optional<vantile::InputEvent>{};
  auto size = window_size();
  if (!size) return std::unexpected(size.error());
  return std::optional(vantile::InputEvent::resize(size->cols, size->rows));
}

errors::Result<std::optional<vantile::InputEvent>> UnixTerminal::poll_input(
    std::optional<std::chrono::nanoseconds> wait) {
  // One read can decode to several events. They are handed out one per call, before any new
  // polling.
  if (!queue_.empty()) {
    vantile::InputEvent event = std::move(queue_.front());
    queue_.pop_front();
    return std::optional(std::move(event));
  }
  pollfd fds[2] = {{resize_read_, POLLIN, 0}, {read_fd_, POLLIN, 0}};
  // Fractions of a millisecond are cut off: 1,900,000 ns waits 1 ms, and less than a millisecond
  // does not wait at all.
  const int timeout =
      wait ? static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(*wait).count())
           : -1;
  const int ready = ::poll(fds, 2, timeout);
  if (ready < 0) {
    // The interrupting signal may have been SIGWINCH, whose byte is then ready to read. After
    // another signal the caller gets nothing, possibly before its wait is over.
    if (errno == EINTR) return resize_check();
    return errors::failf("poll(2) error: {}", std::strerror(errno));
  }
  if (fds[0].revents & POLLIN) {
    auto resized = resize_check();
    // An error or a resize event is returned at once, and typed input stays in the kernel for the
    // next call. An empty result falls through to the input.
    if (!resized || *resized) return resized;
  }
  if (fds[1].revents & (POLLIN | POLLHUP)) {
    char bytes[64];
    const ssize_t n = ::read(read_fd_, bytes, sizeof(bytes));
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
        return std::optional<vantile::InputEvent>{};
      }
      return errors::failf("failed to read input {}", std::strerror(errno));
    }
    parser_.parse(
        std::string_view(bytes, static_cast<std::size_t>(n)),
        [&](vantile::InputEvent event) { queue_.push_back(std::move(event)); },
        static_cast<std::size_t>(n) == sizeof(bytes));
    if (!queue_.empty()) {
      vantile::InputEvent event = std::move(queue_.front());
      queue_.pop_front();
      return std::optional(std::move(event));
    }
  }
  return std::optional<vantile::InputEvent>{};
}

}  // namespace cli::unix_tty
