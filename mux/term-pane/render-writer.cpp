// Buffering and writing an in-process terminal's output.

#include "mux/term-pane/render-writer.h"

#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <ctime>
#include <utility>

namespace mux {
namespace {

// Blocks SIGPIPE for the calling thread while it lives; a SIGPIPE raised by a
// write in the meantime is taken back before the old mask returns.
class SigpipeBlocked {
 public:
  SigpipeBlocked() {
    sigemptyset(&pipe_only_);
    sigaddset(&pipe_only_, SIGPIPE);
    blocked_ = pthread_sigmask(SIG_BLOCK, &pipe_only_, &previous_) == 0;
    sigset_t pending;
    sigemptyset(&pending);
    was_pending_ = blocked_ && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
  }
  ~SigpipeBlocked() {
    if (!blocked_) return;
    sigset_t pending;
    sigemptyset(&pending);
    if (!was_pending_ && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
      timespec no_wait{};
      while (sigtimedwait(&pipe_only_, nullptr, &no_wait) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  SigpipeBlocked(const SigpipeBlocked&) = delete;
  SigpipeBlocked& operator=(const SigpipeBlocked&) = delete;

 private:
  sigset_t pipe_only_;
  sigset_t previous_;
  bool blocked_ = false;
  bool was_pending_ = false;
};

}  // namespace

RenderPipeWriter::RenderPipeWriter(pty::FileDescriptor pipe, const vantile::ScreenSize& size)
    : pipe_(std::move(pipe)), size_(size) {
  buffer_.reserve(kCapacity);
}

RenderPipeWriter::~RenderPipeWriter() { (void)flush(); }

std::expected<void, vantile::IoError> RenderPipeWriter::write_bytes(std::string_view bytes) {
  if (buffer_.size() + bytes.size() > kCapacity) {
    if (auto flushed = flush(); !flushed) return flushed;
  }
  // A piece larger than the whole buffer goes out directly.
  if (bytes.size() >= kCapacity) return write_out(bytes);
  buffer_ += bytes;
  return {};
}

std::expected<void, vantile::IoError> RenderPipeWriter::flush() {
  if (buffer_.empty()) return {};
  auto written = write_out(buffer_);
  buffer_.clear();
  return written;
}

vantile::ToolkitResult<vantile::CellSize> RenderPipeWriter::size_in_cells() {
  return vantile::CellSize{size_.cols, size_.rows};
}

std::expected<void, vantile::IoError> RenderPipeWriter::write_out(std::string_view bytes) {
  SigpipeBlocked no_sigpipe;
  while (!bytes.empty()) {
    auto written = pipe_.write(bytes);
    if (!written) {
      if (written.error().os_error == EINTR) continue;
      return std::unexpected(vantile::IoError::from_errno(written.error().os_error));
    }
    bytes.remove_prefix(*written);
  }
  return {};
}

}  // namespace mux
