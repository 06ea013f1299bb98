/*
 * Asks the terminal questions by escape sequence and collects the replies. Each round writes its
 * queries with the device attributes query last, flushes, then lets read_answers() pass parsed
 * actions to a handler until one marks the end. screen_size() starts with xt_version(), because
 * the version decides how to ask and how to read the reply; gaps are then filled from the kernel.
 * The terminal should already be in raw mode, or replies would wait for a newline.
 */
#include "cli/unix-tty/terminal-prober.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>

#include <fmt/format.h>

#include "escape-parser/parser/parser.h"
#include "utf8/validate.h"

namespace cli::unix_tty {

namespace {

using escape_parser::Action;
using escape_parser::DeviceControlMode;

constexpr std::string_view kXtVersion = "\x1b[>q";
constexpr std::string_view kDeviceAttributes = "\x1b[c";

// Larger than any screen or font a terminal can have: the kernel keeps
// window sizes in 16 bits.
constexpr std::int64_t kLargestReportedSize = 65535;

// Checks the upper bound only, which makes the later casts to 32 bits lossless. Zero and negative
// values pass here and are dropped by the callers.
bool plausible(std::int64_t a, std::int64_t b) {
  return a <= kLargestReportedSize && b <= kLargestReportedSize;
}

// The size the kernel keeps for the terminal, which terminals set even when
// they refuse to report it (xterm without window operations allowed).
void fill_from_window_size(int fd, ProbedScreenSize& size) {
  winsize ws{};
  // Stopping on zero rows or columns also protects the divisions below.
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return;
  if (size.rows == 0 && size.cols == 0) {
    size.rows = ws.ws_row;
    size.cols = ws.ws_col;
  }
  if (size.cell_pixel_width == 0 && size.cell_pixel_height == 0 && ws.ws_xpixel != 0 &&
      ws.ws_ypixel != 0) {
    // The kernel gives pixels for the whole window: 800 pixels over 80 columns make a cell 10
    // wide. The division rounds down.
    size.cell_pixel_width = ws.ws_xpixel / ws.ws_col;
    size.cell_pixel_height = ws.ws_ypixel / ws.ws_row;
  }
}

bool is_string_terminator(const Action& action) {
  const auto* esc = action.as_esc();
  return esc && esc->code() && *esc->code() == escape_parser::EscCode::StringTerminator;
}

}  // namespace

bool is_tmux(std::string_view version) {
  return version.size() >= 5 && version.starts_with("tmux ");
}

template <class Handle>
errors::Result<void> TerminalProber::read_answers(Handle&& handle) {
  escape_parser::Parser parser;
  // One deadline covers the whole reply, so a slow trickle of bytes cannot extend it.
  const auto deadline = std::chrono::steady_clock::now() + answer_limit_;
  bool done = false;
  while (!done) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd pfd{read_fd_, POLLIN, 0};
    // A negative timeout would make poll() wait forever, so a passed deadline becomes 0, which
    // still picks up bytes that have already arrived.
    const int ready = ::poll(&pfd, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return errors::fail(std::strerror(errno));
    if (ready == 0) return errors::fail(std::string(kNoAnswerText));
    // Reading single bytes leaves whatever follows the end marker, such as typed keys, in the
    // descriptor for the next reader.
    char byte = 0;
    const ssize_t n = ::read(read_fd_, &byte, 1);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) return errors::fail(std::strerror(errno));
    if (n == 0) return errors::fail("unexpected end of file while reading the terminal's answer");
    parser.parse(std::string_view(&byte, 1), [&](Action action) {
      if (handle(action)) done = true;
    });
  }
  return {};
}

errors::Result<std::string> TerminalProber::xt_version() {
  // A terminal that ignores the version query still answers the second one, and the result is then
  // an empty version instead of a timeout.
  if (auto w = writer_.write_all(std::string(kXtVersion) + std::string(kDeviceAttributes)); !w) {
    return std::unexpected(w.error());
  }
  if (auto f = writer_.flush(); !f) return std::unexpected(f.error());
  std::string version;
  auto read = read_answers([&](const Action& action) {
    if (const DeviceControlMode* dcs = action.as_device_control()) {
      if (const auto* data = std::get_if<DeviceControlMode::Data>(&dcs->value())) {
        version += static_cast<char>(data->byte);
      }
      return false;
    }
    // The string terminator only closes the version reply; the next action outside a device
    // control string ends the read.
    return !is_string_terminator(action);
  });
  if (!read) return std::unexpected(read.error());
  return utf8::replace_invalid(version);
}

errors::Result<ProbedScreenSize> TerminalProber::screen_size() {
  auto version = xt_version();
  if (!version) return std::unexpected(version.error());
  // For these versions the two cell counts are exchanged: a reply of height 80 and width 24
  // becomes 24 rows and 80 columns. Cell pixel sizes are not exchanged.
  const bool swapped = *version == "tmux 3.2" || *version == "tmux 3.2a" ||
                       *version == "tmux 3.3" || *version == "tmux 3.3a";
  if (auto w = writer_.write_all("\x1b[18t\x1b[16t"); !w) return std::unexpected(w.error());
  if (is_tmux(*version)) {
    // Inside the passthrough wrapper the inner escape byte is doubled, as tmux requires.
    if (auto w = writer_.write_all("\x1bPtmux;\x1b\x1b[16t\x1b\\"); !w) {
      return std::unexpected(w.error());
    }
    if (auto f = writer_.flush(); !f) return std::unexpected(f.error());
    // The outer terminal's reply needs time to arrive: the attributes query sent next ends the
    // read, and a later reply would be left unread.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (auto w = writer_.write_all(kDeviceAttributes); !w) return std::unexpected(w.error());
  if (auto f = writer_.flush(); !f) return std::unexpected(f.error());

  ProbedScreenSize size;
  std::optional<errors::Error> absurd;
  auto read = read_answers([&](const Action& action) {
    if (action.as_device_control() || is_string_terminator(action)) return false;
    const auto* csi = action.as_csi();
    const auto* window = csi ? csi->window() : nullptr;
    // Any action that is not a window report ends the read, the device attributes reply among
    // them.
    if (!window) return true;
    using W = escape_parser::csi::Window;
    if (const auto* cells = std::get_if<W::ResizeWindowCells>(&window->value)) {
      const std::int64_t a = cells->height.value_or(1);
      const std::int64_t b = cells->width.value_or(1);
      if (!plausible(a, b)) {
        absurd = errors::Error(fmt::format(
            "the terminal reported an impossible text area size of {} by {} cells", a, b));
        // Read on to the end marker, so that nothing is left for the shell.
        return false;
      }
      // A size that is not positive is ignored and its fields stay 0, which
      // fill_from_window_size() treats as not reported.
      if (a > 0 && b > 0) {
        size.rows = static_cast<std::uint32_t>(swapped ? b : a);
        size.cols = static_cast<std::uint32_t>(swapped ? a : b);
      }
      return false;
    }
    if (const auto* cell = std::get_if<W::ReportCellSizePixelsResponse>(&window->value)) {
      const std::int64_t a = cell->height.value_or(1);
      const std::int64_t b = cell->width.value_or(1);
      if (!plausible(a, b)) {
        absurd = errors::Error(fmt::format(
            "the terminal reported an impossible cell size of {} by {} pixels", a, b));
        return false;
      }
      // With the passthrough two cell sizes can arrive; the later one replaces the earlier.
      if (a > 0 && b > 0) {
        size.cell_pixel_height = static_cast<std::uint32_t>(a);
        size.cell_pixel_width = static_cast<std::uint32_t>(b);
      }
      return false;
    }
    return true;
  });
  if (!read) return std::unexpected(read.error());
  // Checked before the kernel is consulted, so an impossible report is an error even when the
  // kernel knows the size.
  if (absurd) return std::unexpected(std::move(*absurd));
  fill_from_window_size(read_fd_, size);
  // Only the cell counts are required; on success the cell pixel sizes may still be 0.
  if (size.rows == 0 && size.cols == 0) return errors::fail("no size information available");
  return size;
}

}  // namespace cli::unix_tty
