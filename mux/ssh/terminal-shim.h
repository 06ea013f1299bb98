#pragma once

// The toolkit terminal that the connection dialogue of an SSH pane draws on
// and reads from while the session connects. What it renders goes into the
// pane's dialogue output (a buffered writer over one socket pair, which the
// pane's terminal reads as program output); what the user types arrives on
// the dialogue input (the other socket pair) and is parsed into input
// events. Its size is the pane's shared size, which the pane's deferred pty
// updates on every resize; a waiting read notices a resize within 200 ms.
//
//   ShimOutput output(size, std::move(dialogue_out));
//   TerminalShim shim(output, input_fd, size);
//   vantile::LineEditor editor(shim);

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "mux/ssh/deferred-pty.h"
#include "mux/term-pane/render-writer.h"
#include "pty/descriptors/file-descriptor.h"
#include "vantile/input/input-parser.h"
#include "vantile/render/terminfo-renderer.h"
#include "vantile/tty/terminal-device.h"

namespace mux {

// The pane's dialogue output: an 8192-byte buffer in front of the socket.
class ShimOutput final : public vantile::RenderTarget {
 public:
  ShimOutput(std::shared_ptr<SharedTerminalSize> size, pty::FileDescriptor socket)
      : size_(std::move(size)), writer_(std::move(socket), unused_size_) {}

  std::expected<void, vantile::IoError> write_bytes(std::string_view bytes) override {
    return writer_.write_bytes(bytes);
  }
  std::expected<void, vantile::IoError> flush() override { return writer_.flush(); }
  vantile::ToolkitResult<vantile::CellSize> size_in_cells() override;

 private:
  std::shared_ptr<SharedTerminalSize> size_;
  vantile::ScreenSize unused_size_;
  RenderPipeWriter writer_;
};

class TerminalShim final : public vantile::TerminalDevice {
 public:
  TerminalShim(ShimOutput& output, const pty::FileDescriptor& input,
               std::shared_ptr<SharedTerminalSize> size);

  // One message: "\n" becomes "\r\n" and a line end is added. Not flushed.
  vantile::ToolkitResult<void> output_line(std::string_view text);

  // Turns on bracketed paste and flushes.
  vantile::ToolkitResult<void> set_raw_mode() override;
  vantile::ToolkitResult<void> set_cooked_mode() override { return {}; }
  vantile::ToolkitResult<void> enter_alternate_screen() override;
  vantile::ToolkitResult<void> exit_alternate_screen() override;
  vantile::ToolkitResult<vantile::ScreenSize> get_screen_size() override;
  vantile::CapabilityProbe* probe_capabilities() override { return nullptr; }
  vantile::ToolkitResult<void> set_screen_size(vantile::ScreenSize size) override;
  vantile::ToolkitResult<void> render(std::span<const surface::Change> changes) override;
  vantile::ToolkitResult<void> flush() override;
  vantile::ToolkitResult<std::optional<vantile::InputEvent>> poll_input(
      std::optional<std::chrono::milliseconds> wait) override;
  // Never called by the line editor: a call is a fatal programming error.
  [[noreturn]] vantile::TerminalWaker waker() override;

 private:
  vantile::InputParser parser_;
  std::deque<vantile::InputEvent> input_queue_;
  std::unique_ptr<vantile::TerminfoRenderer> renderer_;
  ShimOutput& output_;
  const pty::FileDescriptor& input_;
  std::shared_ptr<SharedTerminalSize> size_;
};

}  // namespace mux
