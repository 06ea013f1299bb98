/*
 * Moves clipboard and drop text through pipes and tidies what arrives. Both transfers take over
 * the descriptor, make it non-blocking, then alternate between polling and one read or write until
 * the text is through, an error occurs or a step times out. The two text helpers work on strings
 * alone and touch no descriptor.
 */
#include "window/wayland/clipboard-pipes.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "startup-env/sigpipe-blocked.h"
#include "utf8/validate.h"
#include "window/x11/uri-list.h"

namespace window::wayland {

namespace {

// Owns the descriptor; a copy would close the same number twice, perhaps after it was reused.
class FdCloser {
 public:
  explicit FdCloser(int fd) : fd_(fd) {}
  ~FdCloser() { ::close(fd_); }
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;

 private:
  int fd_;
};

// Needed because poll only promises room for some bytes: a blocking write of a long text could
// sleep past the timeout.
errors::Result<void> set_non_blocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
    return errors::failf("failed to change non-blocking mode: {}", std::strerror(errno));
  }
  return {};
}

// A hangup also counts as ready, so the following read gets to see the end of the data.
bool wait_for(int fd, short events, std::chrono::milliseconds timeout) {
  pollfd p{fd, events, 0};
  return ::poll(&p, 1, static_cast<int>(timeout.count())) == 1;
}

}  // namespace

errors::Result<std::string> read_pipe_with_timeout(int fd, std::size_t limit,
                                                   std::chrono::milliseconds step_timeout) {
  // Comes first so that a failure on the next line closes the descriptor too.
  FdCloser closer(fd);
  if (auto r = set_non_blocking(fd); !r) return std::unexpected(std::move(r.error()));
  std::string text;
  char buffer[8192];
  while (true) {
    if (!wait_for(fd, POLLIN, step_timeout)) return errors::fail("timed out reading from pipe");
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return errors::failf("error reading from pipe: {}", std::strerror(errno));
    }
    if (n == 0) break;
    // Checked before appending, so the text never outgrows the limit; exactly `limit` bytes still
    // pass.
    if (text.size() + static_cast<std::size_t>(n) > limit) {
      constexpr std::size_t kMiB = 1024 * 1024;
      if (limit % kMiB == 0) return errors::failf("clipboard data exceeds {} MiB", limit / kMiB);
      return errors::failf("clipboard data exceeds {} bytes", limit);
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  // Checked on the whole text, since a read may end in the middle of a character.
  if (auto bad = utf8::check(text)) return errors::fail(bad->to_string());
  return text;
}

errors::Result<void> write_pipe_with_timeout(int fd, std::string_view text,
                                             std::chrono::milliseconds step_timeout) {
  FdCloser closer(fd);
  // A paster that goes away makes the write fail, not the program end.
  startup_env::SigpipeBlocked blocked;
  if (auto r = set_non_blocking(fd); !r) return std::unexpected(std::move(r.error()));
  // Empty text skips the loop, and the reader just sees the pipe close.
  while (!text.empty()) {
    if (!wait_for(fd, POLLOUT, step_timeout)) return errors::fail("timed out writing to pipe");
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return errors::failf("error writing to pipe: {}", std::strerror(errno));
    }
    // Without this, a write that takes nothing would repeat forever.
    if (n == 0) return errors::fail("zero byte write");
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

std::string normalize_newlines(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly before LF goes: "a\r\r\nb" becomes "a\r\nb", and a lone CR stays.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

std::vector<std::string> dropped_paths(std::string_view uri_list) {
  std::vector<std::string> paths;
  for (const std::string& line : x11::drop_lines(uri_list)) {
    if (auto path = x11::parse_uri_list_line(line)) paths.push_back(std::move(*path));
  }
  return paths;
}

}  // namespace window::wayland
