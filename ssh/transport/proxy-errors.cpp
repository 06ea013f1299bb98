/*
 * Copies what arrives on one descriptor to another on a background thread and holds the newest
 * part of it in a bounded buffer. `start` makes a pipe for stopping and spawns the thread that
 * runs `drain`, which gives each chunk to `write_all` and then to `keep`. `kept` waits for the end
 * that `drain` signals, and the destructor writes to the pipe before it joins. The mutex guards
 * the buffer, its count and both flags.
 */
#include "ssh/transport/proxy-errors.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <system_error>

#include <fmt/format.h>

#include "errors/panic.h"
#include "pty/descriptors/pipe.h"

namespace ssh {

namespace {

constexpr std::size_t kReadSize = 4096;

// Our own standard error gone or failing drops the bytes; reading goes on,
// so that the command is never held up by it.
void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

errors::Result<std::unique_ptr<ProxyErrors>> ProxyErrors::start(pty::FileDescriptor read_end,
                                                                int pass_on) {
  auto stop = pty::Pipe::create();
  if (!stop) return std::unexpected(std::move(stop.error()));
  std::unique_ptr<ProxyErrors> out(
      new ProxyErrors(std::move(read_end), std::move(stop->read), std::move(stop->write), pass_on));
  try {
    // The thread uses the object through a plain pointer, which holds because the object lives on
    // the heap and its destructor joins the thread.
    out->thread_ = std::thread([self = out.get()] { self->drain(); });
  } catch (const std::system_error&) {
    errors::panic("failed to spawn thread");
  }
  return out;
}

ProxyErrors::ProxyErrors(pty::FileDescriptor read_end, pty::FileDescriptor stop_read,
                         pty::FileDescriptor stop_write, int pass_on)
    : read_end_(std::move(read_end)),
      stop_read_(std::move(stop_read)),
      stop_write_(std::move(stop_write)),
      pass_on_(pass_on) {}

ProxyErrors::~ProxyErrors() {
  // The byte wakes the poll in `drain`, which otherwise waits without limit; the join would then
  // hang while the command stays silent.
  const char byte = 0;
  (void)!::write(stop_write_.raw(), &byte, 1);
  if (thread_.joinable()) thread_.join();
}

void ProxyErrors::drain() {
  char buffer[kReadSize];
  for (;;) {
    pollfd entries[2] = {{read_end_.raw(), POLLIN, 0}, {stop_read_.raw(), POLLIN, 0}};
    if (::poll(entries, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // The stop pipe is checked first, so stopping does not wait for output still to be read.
    if (entries[1].revents != 0) return;
    if (entries[0].revents == 0) continue;
    auto n = read_end_.read(buffer);
    if (!n && (n.error().os_error == EAGAIN || n.error().os_error == EINTR)) continue;
    if (!n || *n == 0) break;
    const std::string_view said(buffer, *n);
    write_all(pass_on_, said);
    keep(said);
  }
  std::lock_guard lock(mutex_);
  // Set only after the last chunk went through `keep`, so a caller of `kept` that sees the end
  // also sees all the text.
  ended_ = true;
  ended_changed_.notify_all();
}

void ProxyErrors::keep(std::string_view bytes) {
  std::lock_guard lock(mutex_);
  if (!keeping_) return;
  kept_.append(bytes);
  if (kept_.size() <= kKeptBytes) return;
  // The oldest bytes go first. With 16380 bytes held and 10 more arriving, 6 are dropped and 16384
  // stay.
  const std::size_t drop = kept_.size() - kKeptBytes;
  kept_.erase(0, drop);
  left_out_ += drop;
}

std::string ProxyErrors::kept(std::chrono::milliseconds patience) {
  std::unique_lock lock(mutex_);
  ended_changed_.wait_for(lock, patience, [this] { return ended_; });
  std::string out = kept_;
  std::size_t left_out = left_out_;
  lock.unlock();
  if (left_out > 0) {
    // From the first whole line on.
    const std::size_t line_end = out.find('\n');
    if (line_end != std::string::npos && line_end + 1 < out.size()) {
      // The broken first line counts as left out too: with 6 bytes dropped and the first line end
      // at index 9, 16 are reported. If no further text follows a line end, the partial line is
      // kept.
      left_out += line_end + 1;
      out.erase(0, line_end + 1);
    }
    out = fmt::format("({} earlier bytes of the ProxyCommand's standard error left out)\n{}",
                      left_out, out);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

void ProxyErrors::stop_keeping() {
  std::lock_guard lock(mutex_);
  keeping_ = false;
  kept_.clear();
  kept_.shrink_to_fit();
}

}  // namespace ssh
