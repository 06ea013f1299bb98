#include "pty/native/native-master.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fmt/format.h>

#include "pty/descriptors/descriptor-error.h"
#include "pty/native/answer-wait.h"

namespace pty {
namespace {

bool would_block(const IoError& error) { return error.os_error == EAGAIN || error.os_error == EWOULDBLOCK; }

class MasterReader : public PtyReader {
 public:
  MasterReader(FileDescriptor fd, std::shared_ptr<InputNudge> nudge)
      : fd_(std::move(fd)), wait_(std::move(nudge)) {}

  IoResult read(std::span<char> buffer) override {
    for (;;) {
      auto n = fd_.read(buffer);
      if (n) return n;
      // Linux answers EIO once nothing has the slave open any more: that is
      // the end of the program's output, not a failure.
      if (n.error().os_error == EIO) return 0;
      if (!would_block(n.error())) return n;
      if (auto ready = wait_.until_readable(fd_); !ready) return std::unexpected(ready.error());
    }
  }

 private:
  FileDescriptor fd_;
  AnswerWait wait_;
};

class MasterWriter : public PtyWriter {
 public:
  MasterWriter(FileDescriptor fd, std::shared_ptr<InputNudge> nudge, FileDescriptor wake)
      : fd_(std::move(fd)), nudge_(std::move(nudge)), wake_(std::move(wake)) {}

  // Ends the program's input: a canonical-mode reader honours the end-of-file
  // character only at the start of a line, hence the newline before it. Not
  // waited for: a program that reads no more must not keep its pane open.
  ~MasterWriter() override {
    termios attributes{};
    if (::tcgetattr(fd_.raw(), &attributes) != 0) return;
    const char eof = static_cast<char>(attributes.c_cc[VEOF]);
    if (eof == 0) return;
    const char bytes[2] = {'\n', eof};
    [[maybe_unused]] auto ignored = fd_.write(std::string_view(bytes, 2));
  }

  IoResult write(std::string_view bytes) override {
    for (;;) {
      auto n = fd_.write(bytes);
      if (n) sent(*n);
      if (n || !would_block(n.error())) return n;
      if (auto room = wait_for_room(); !room) return std::unexpected(room.error());
    }
  }

  IoResult try_write(std::string_view bytes) override {
    auto n = fd_.write(bytes);
    if (!n && (would_block(n.error()) || n.error().os_error == EINTR)) return 0;
    if (n) sent(*n);
    return n;
  }

  std::expected<void, IoError> flush() override { return {}; }

  void interrupt() noexcept override {
    interrupted_.store(true);
    const std::uint64_t one = 1;
    (void)!::write(wake_.raw(), &one, sizeof one);
  }

 private:
  // Waits until the program's side has room again. Once every holder of
  // the other side is gone its full buffer is never read: the pty says
  // POLLHUP but no POLLOUT, and waiting again would spin for ever.
  std::expected<void, IoError> wait_for_room() const {
    for (;;) {
      if (interrupted_.load()) return std::unexpected(IoError{ECANCELED, "the pane is closing"});
      pollfd entries[2] = {{fd_.raw(), POLLOUT, 0}, {wake_.raw(), POLLIN, 0}};
      if (::poll(entries, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return std::unexpected(IoError::from_errno(errno));
      }
      if ((entries[0].revents & POLLOUT) != 0) return {};
      if ((entries[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        return std::unexpected(IoError::from_errno(EIO));
      }
    }
  }

  // After the bytes are on their way: the nudge is off the key's road.
  void sent(std::size_t count) const {
    if (count > 0 && nudge_) nudge_->input_sent();
  }

  FileDescriptor fd_;
  std::shared_ptr<InputNudge> nudge_;
  FileDescriptor wake_;  // readable once interrupted
  std::atomic<bool> interrupted_{false};
};

}  // namespace

NativeMasterPty::NativeMasterPty(FileDescriptor fd, std::optional<std::string> tty_name)
    : fd_(std::move(fd)), tty_name_(std::move(tty_name)), nudge_(InputNudge::create()) {}

errors::Result<void> NativeMasterPty::resize(PtySize size) {
  winsize ws{size.rows, size.cols, size.pixel_width, size.pixel_height};
  if (::ioctl(fd_.raw(), TIOCSWINSZ, &ws) != 0) {
    return errors::failf("failed to ioctl(TIOCSWINSZ): {}", std::strerror(errno));
  }
  return {};
}

errors::Result<PtySize> NativeMasterPty::get_size() const {
  winsize ws{};
  if (::ioctl(fd_.raw(), TIOCGWINSZ, &ws) != 0) {
    return errors::failf("failed to ioctl(TIOCGWINSZ): {}", std::strerror(errno));
  }
  return PtySize{ws.ws_row, ws.ws_col, ws.ws_xpixel, ws.ws_ypixel};
}

errors::Result<std::unique_ptr<PtyReader>> NativeMasterPty::try_clone_reader() const {
  auto fd = fd_.try_clone();
  if (!fd) return std::unexpected(std::move(fd.error()));
  return std::make_unique<MasterReader>(std::move(*fd), nudge_);
}

errors::Result<std::unique_ptr<PtyWriter>> NativeMasterPty::take_writer() {
  if (writer_taken_) return errors::fail("cannot take writer more than once");
  writer_taken_ = true;
  auto fd = fd_.try_clone();
  if (!fd) return std::unexpected(std::move(fd.error()));
  // From here on the master never blocks, so that try_write cannot wait; the
  // readers and the writer wait in poll instead.
  if (auto set = fd->set_non_blocking(true); !set) return std::unexpected(std::move(set.error()));
  const int wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake < 0) return std::unexpected(errors::system_error("eventfd for the pty's writer", errno));
  return std::make_unique<MasterWriter>(std::move(*fd), nudge_, FileDescriptor::adopt(wake));
}

std::optional<pid_t> NativeMasterPty::foreground_process_group() const {
  const pid_t group = ::tcgetpgrp(fd_.raw());
  if (group > 0) return group;
  return std::nullopt;
}

std::optional<termios> NativeMasterPty::get_terminal_attributes() const {
  termios attributes{};
  if (::tcgetattr(fd_.raw(), &attributes) != 0) return std::nullopt;
  return attributes;
}

}  // namespace pty
