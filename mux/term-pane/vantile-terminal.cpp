// The toolkit terminal operations of an in-process terminal.

#include "mux/term-pane/vantile-terminal.h"

#include <algorithm>
#include <utility>

#include "errors/panic.h"
#include "mux/term-pane/input-conversion.h"

namespace mux {
namespace {

// Both sequences go through the render pipe like any other output, so the terminal model at its
// far end changes mode, not a tty.
constexpr std::string_view kBracketedPasteOn = "\x1b[?2004h";
constexpr std::string_view kAllMotionSgrMouseOn = "\x1b[?1003h\x1b[?1006h";

vantile::ScreenSize screen_size_of(const term::TerminalSize& size) {
  // Whole-number division: 800x480 pixels over 80 columns and 24 rows give cells of 10 by 20.
  // Without the max, a size of no columns or rows would divide by zero.
  return vantile::ScreenSize{size.rows, size.cols,
                             size.pixel_width / std::max<std::size_t>(size.cols, 1),
                             size.pixel_height / std::max<std::size_t>(size.rows, 1)};
}

}  // namespace

VantileTerminal::VantileTerminal(InputReceiver input, pty::FileDescriptor render_pipe,
                                 const term::TerminalSize& size,
                                 std::unique_ptr<vantile::ChangeRenderer> renderer,
                                 bool mouse_reporting)
    : input_(std::move(input)),
      size_(screen_size_of(size)),
      renderer_(std::move(renderer)),
      writer_(std::move(render_pipe), size_),
      mouse_reporting_(mouse_reporting) {}

// The flag is read at each call, so set_mouse_reporting takes effect at the next set_raw_mode and
// sends nothing by itself.
vantile::ToolkitResult<void> VantileTerminal::set_raw_mode() {
  if (auto r = writer_.write_bytes(kBracketedPasteOn); !r) return std::unexpected(r.error());
  if (mouse_reporting_) {
    if (auto r = writer_.write_bytes(kAllMotionSgrMouseOn); !r) return std::unexpected(r.error());
  }
  // The writer buffers, so the modes might not reach the pane before later output without this
  // flush.
  return flush();
}

vantile::ToolkitResult<void> VantileTerminal::enter_alternate_screen() {
  return std::unexpected(vantile::ToolkitError("VantileTerminalPane has no alt screen"));
}

vantile::ToolkitResult<void> VantileTerminal::exit_alternate_screen() {
  return std::unexpected(vantile::ToolkitError("VantileTerminalPane has no alt screen"));
}

vantile::ToolkitResult<void> VantileTerminal::set_screen_size(vantile::ScreenSize) {
  return std::unexpected(vantile::ToolkitError("VantileTerminalPane cannot set screen size"));
}

vantile::ToolkitResult<void> VantileTerminal::render(std::span<const surface::Change> changes) {
  return renderer_->render_to(changes, writer_);
}

vantile::ToolkitResult<void> VantileTerminal::flush() {
  if (auto r = writer_.flush(); !r) return std::unexpected(r.error());
  return {};
}

// Without a wait this blocks until an event comes or the channel fails. With one, an empty result
// means no event came, which is not an error.
vantile::ToolkitResult<std::optional<vantile::InputEvent>> VantileTerminal::poll_input(
    std::optional<std::chrono::milliseconds> wait) {
  errors::Result<std::optional<vantile::InputEvent>> received;
  if (wait) {
    received = input_.recv_timeout(*wait);
  } else if (auto event = input_.recv()) {
    received = std::optional<vantile::InputEvent>(std::move(*event));
  } else {
    received = std::unexpected(std::move(event.error()));
  }
  if (!received) {
    return std::unexpected(
        vantile::ToolkitError(received.error()).with_context("receive from channel"));
  }
  if (!*received) return std::optional<vantile::InputEvent>();
  vantile::InputEvent event = std::move(**received);
  // The pointer looks into the event, so the size is copied out before the event is moved below.
  // The pixel size of a cell stays as constructed.
  if (const auto* resize = event.as_resize()) {
    size_.cols = resize->cols;
    size_.rows = resize->rows;
  }
  return std::optional<vantile::InputEvent>(upper_case_control_letter(std::move(event)));
}

vantile::TerminalWaker VantileTerminal::waker() {
  errors::panic("VantileTerminal::waker called!?");
}

}  // namespace mux
