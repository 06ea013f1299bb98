// The toolkit terminal over an SSH pane's dialogue pipes.

#include "mux/ssh/terminal-shim.h"

#include <poll.h>

#include <cerrno>

#include "errors/panic.h"
#include "mux/connect-ui/connection-ui.h"
#include "vantile/render/process-renderer.h"

namespace mux {
namespace {

constexpr std::chrono::milliseconds kPollSlice{200};
constexpr std::size_t kReadSize = 64;
constexpr std::string_view kInputEnded = "the pane's input has ended";

vantile::ToolkitResult<void> io(std::expected<void, vantile::IoError> result) {
  if (!result) return std::unexpected(vantile::ToolkitError(std::move(result.error())));
  return {};
}

}  // namespace

vantile::ToolkitResult<vantile::CellSize> ShimOutput::size_in_cells() {
  std::lock_guard lock(size_->mutex);
  return vantile::CellSize{size_->size.cols, size_->size.rows};
}

TerminalShim::TerminalShim(ShimOutput& output, const pty::FileDescriptor& input,
                           std::shared_ptr<SharedTerminalSize> size)
    : renderer_(vantile::new_terminfo_renderer()),
      output_(output),
      input_(input),
      size_(std::move(size)) {}

vantile::ToolkitResult<void> TerminalShim::output_line(std::string_view text) {
  const surface::Change line = surface::Change::text(with_crlf(text) + "\r\n");
  return render(std::span(&line, 1));
}

vantile::ToolkitResult<void> TerminalShim::set_raw_mode() {
  if (auto written = io(output_.write_bytes("\x1b[?2004h")); !written) return written;
  return io(output_.flush());
}

vantile::ToolkitResult<void> TerminalShim::enter_alternate_screen() {
  return std::unexpected(vantile::ToolkitError("TerminalShim has no alt screen"));
}

vantile::ToolkitResult<void> TerminalShim::exit_alternate_screen() {
  return std::unexpected(vantile::ToolkitError("TerminalShim has no alt screen"));
}

vantile::ToolkitResult<vantile::ScreenSize> TerminalShim::get_screen_size() {
  std::lock_guard lock(size_->mutex);
  return vantile::ScreenSize{size_->size.rows, size_->size.cols, size_->size.pixel_width,
                             size_->size.pixel_height};
}

vantile::ToolkitResult<void> TerminalShim::set_screen_size(vantile::ScreenSize) {
  return std::unexpected(vantile::ToolkitError("TerminalShim cannot set screen size"));
}

vantile::ToolkitResult<void> TerminalShim::render(std::span<const surface::Change> changes) {
  return renderer_->render_to(changes, output_);
}

vantile::ToolkitResult<void> TerminalShim::flush() { return io(output_.flush()); }

vantile::ToolkitResult<std::optional<vantile::InputEvent>> TerminalShim::poll_input(
    std::optional<std::chrono::milliseconds> wait) {
  auto take_first = [&]() -> std::optional<vantile::InputEvent> {
    if (input_queue_.empty()) return std::nullopt;
    vantile::InputEvent first = std::move(input_queue_.front());
    input_queue_.pop_front();
    return first;
  };
  if (!input_queue_.empty()) return take_first();
  std::optional<std::chrono::steady_clock::time_point> deadline;
  if (wait) deadline = std::chrono::steady_clock::now() + *wait;
  TerminalSize remembered;
  {
    std::lock_guard lock(size_->mutex);
    remembered = size_->size;
  }
  if (auto blocking = input_.set_non_blocking(true); !blocking) {
    return std::unexpected(vantile::ToolkitError(blocking.error()));
  }
  while (true) {
    if (deadline && std::chrono::steady_clock::now() >= *deadline) {
      return std::optional<vantile::InputEvent>();
    }
    pollfd record{input_.raw(), POLLIN, 0};
    if (::poll(&record, 1, static_cast<int>(kPollSlice.count())) > 0 &&
        (record.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      char buffer[kReadSize];
      auto count = input_.read(std::span(buffer, kReadSize));
      if (!count) {
        if (count.error().os_error == EAGAIN || count.error().os_error == EINTR) continue;
        return std::unexpected(vantile::ToolkitError(
            vantile::IoError::with_message(count.error().to_string(), count.error().os_error)));
      }
      // The pane is gone: no answer can come, so the prompt ends rather than
      // poll a closed socket for ever.
      if (*count == 0) {
        return std::unexpected(
            vantile::ToolkitError(vantile::IoError::unexpected_eof(std::string(kInputEnded))));
      }
      parser_.parse(
          std::string_view(buffer, *count),
          [&](vantile::InputEvent event) { input_queue_.push_back(std::move(event)); },
          *count == kReadSize);
      return take_first();
    }
    std::lock_guard lock(size_->mutex);
    if (!(size_->size == remembered)) {
      return std::optional(vantile::InputEvent::resize(size_->size.cols, size_->size.rows));
    }
  }
}

vantile::TerminalWaker TerminalShim::waker() { errors::panic("TerminalShim::waker called!?"); }

}  // namespace mux
