#pragma once

// The buffered writer through which an in-process terminal's output reaches
// its pane: bytes gather in a buffer of 8192 and go into the render pipe
// when it fills or on flush, so one rendered change list reaches the pane as
// one burst. Once the pane and every duplicate of the pipe's reading end are
// gone, writes fail with the broken-pipe error instead of raising SIGPIPE.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "pty/descriptors/file-descriptor.h"
#include "vantile/render/render-target.h"
#include "vantile/tty/terminal-device.h"

namespace mux {

class RenderPipeWriter final : public vantile::RenderTarget {
 public:
  static constexpr std::size_t kCapacity = 8192;

  // `size` is what the target reports; it must outlive the writer.
  RenderPipeWriter(pty::FileDescriptor pipe, const vantile::ScreenSize& size);
  // Writes what is still buffered; a failure is dropped.
  ~RenderPipeWriter() override;

  std::expected<void, vantile::IoError> write_bytes(std::string_view bytes) override;
  std::expected<void, vantile::IoError> flush() override;
  vantile::ToolkitResult<vantile::CellSize> size_in_cells() override;

 private:
  std::expected<void, vantile::IoError> write_out(std::string_view bytes);

  pty::FileDescriptor pipe_;
  const vantile::ScreenSize& size_;
  std::string buffer_;
};

}  // namespace mux
