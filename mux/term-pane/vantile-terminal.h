#pragma once

// VantileTerminal: the terminal that code of this process draws on when it
// runs in an in-process pane (a connection window, an overlay). It is a
// toolkit terminal, so the line editor and the renderer work on it as on a
// tty: its output goes through a buffered writer into the render pipe whose
// other end the pane's output reader feeds to the pane's terminal model, and
// its input events come from the channel that the pane's key, mouse, paste
// and resize operations fill. One thread uses it at a time.
//
//   auto [terminal, pane] = allocate_vantile_terminal(size, std::nullopt);
//   vantile::LineEditor editor(*terminal);
//   auto line = editor.read_line(host);

#include <chrono>
#include <memory>
#include <optional>
#include <span>

#include "executor/channel/channel.h"
#include "mux/term-pane/render-writer.h"
#include "pty/descriptors/file-descriptor.h"
#include "term/screen/terminal-size.h"
#include "vantile/input/input-event.h"
#include "vantile/render/change-renderer.h"
#include "vantile/tty/terminal-device.h"

namespace mux {

using InputSender = executor::Sender<vantile::InputEvent>;
using InputReceiver = executor::Receiver<vantile::InputEvent>;

class VantileTerminal final : public vantile::TerminalDevice {
 public:
  // The cell size is the pixel size divided by the columns and rows (a count
  // of 0 divides as 1); rows and columns then follow resize events.
  VantileTerminal(InputReceiver input, pty::FileDescriptor render_pipe,
                  const term::TerminalSize& size, std::unique_ptr<vantile::ChangeRenderer> renderer,
                  bool mouse_reporting);
  VantileTerminal(const VantileTerminal&) = delete;
  VantileTerminal& operator=(const VantileTerminal&) = delete;
  // Flushes what the writer still holds; the pipe's end closes with it.
  ~VantileTerminal() override = default;

  // Turns on bracketed paste and, with mouse reporting, reports of every
  // mouse motion in the SGR encoding.
  vantile::ToolkitResult<void> set_raw_mode() override;
  vantile::ToolkitResult<void> set_cooked_mode() override { return {}; }
  vantile::ToolkitResult<void> enter_alternate_screen() override;
  vantile::ToolkitResult<void> exit_alternate_screen() override;
  vantile::ToolkitResult<vantile::ScreenSize> get_screen_size() override { return size_; }
  vantile::CapabilityProbe* probe_capabilities() override { return nullptr; }
  vantile::ToolkitResult<void> set_screen_size(vantile::ScreenSize size) override;
  vantile::ToolkitResult<void> render(std::span<const surface::Change> changes) override;
  vantile::ToolkitResult<void> flush() override;
  // A closed channel fails with the context "receive from channel". A
  // resize updates the size before it is returned.
  vantile::ToolkitResult<std::optional<vantile::InputEvent>> poll_input(
      std::optional<std::chrono::milliseconds> wait) override;
  // Off: raw mode asks for no mouse reports (the mouse selects text as usual).
  void set_mouse_reporting(bool on) { mouse_reporting_ = on; }
  // Whether the pane is gone: no input can come any more.
  bool pane_gone() const { return input_.senders_gone(); }

  // This terminal offers no waker: a call is a fatal programming error.
  [[noreturn]] vantile::TerminalWaker waker() override;

 private:
  InputReceiver input_;
  vantile::ScreenSize size_;
  std::unique_ptr<vantile::ChangeRenderer> renderer_;
  RenderPipeWriter writer_;  // after size_, which it reports
  bool mouse_reporting_;
};

}  // namespace mux
