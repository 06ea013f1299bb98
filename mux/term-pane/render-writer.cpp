// Buffering and writing an in-process terminal's output.

#include "mux/term-pane/render-writer.h"

#include <utility>

#include "startup-env/sigpipe-blocked.h"

namespace mux {
namespace {

using startup_env::SigpipeBlocked;

}  // namespace

// Gathers rendered bytes in a buffer and passes them to the pipe in larger pieces, with SIGPIPE
// blocked during the write. The buffer is emptied even when flushing fails, so those bytes are not
// tried again.
RenderPipeWriter::RenderPipeWriter(pty::FileDescriptor pipe, const vantile::ScreenSize& size)
    : pipe_(std::move(pipe)), size_(size) {
  buffer_.reserve(kCapacity);
}

RenderPipeWriter::~RenderPipeWriter() { (void)flush(); }

std::expected<void, vantile::IoError> RenderPipeWriter::write_bytes(std::string_view bytes) {
  // With 8000 bytes waiting, a piece of 300 would make 8300, so the older bytes go out first.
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
    // A pipe may accept only part of the data; the loop goes on with the rest.
    bytes.remove_prefix(*written);
  }
  return {};
}

}  // namespace mux
