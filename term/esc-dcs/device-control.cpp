// Device-control strings: DECRQSS requests are answered here, every other
// string goes to the owner's device-control handler.

#include <string>
#include <utility>

#include <fmt/format.h>

#include "escape-parser/dcs/device-control.h"
#include "escape-parser/tmux-cc/debug-quote.h"
#include "logging/log.h"
#include "term/esc-dcs/esc-dcs.h"
#include "term/log-targets.h"
#include "term/reports/send-answer.h"

namespace term {

namespace {

// Longer request data is cut in log records.
constexpr std::size_t kLoggedDataBytes = 256;

// Exactly one intermediate is required, so a q string with none, or with a second one beside the
// '$', is not taken as a settings request.
bool is_decrqss(const escape_parser::ShortDeviceControl& request) {
  return request.byte == 'q' && request.intermediates.size() == 1 &&
         request.intermediates[0] == '$';
}

// The data names the setting asked for. Known ones are answered with "1$r" and the current value,
// all others with "0$r", so the sender gets a reply either way.
std::string decrqss_answer(const TerminalState& state, const std::vector<std::uint8_t>& data) {
  const std::string_view setting(reinterpret_cast<const char*>(data.data()), data.size());
  if (setting == "s") {
    // Only the start gets + 1: the range is zero-based with an exclusive end, which equals the
    // one-based last column. {4, 20} is reported as "5;20s".
    return fmt::format("\x1bP1$r{};{}s\x1b\\", state.left_and_right_margins.start + 1,
                       state.left_and_right_margins.end);
  }
  if (setting == "r") {
    return fmt::format("\x1bP1$r{};{}r\x1b\\", state.top_and_bottom_margins.start + 1,
                       state.top_and_bottom_margins.end);
  }
  if (setting == "\"p") return "\x1bP1$r65;1\"p\x1b\\";
  if (state.config->log_unknown_escape_sequences()) {
    const std::size_t shown = std::min(data.size(), kLoggedDataBytes);
    logging::warn(kTerminalStateLogTarget, "unhandled DECRQSS {}",
                  escape_parser::tmux_cc::quote_bytes(std::span(data.data(), shown)));
  }
  return "\x1bP0$r\x1b\\";
}

}  // namespace

// Short requests end here even when unknown and never reach the handler. Other strings are moved
// into it, so mode must not be used after that call.
void perform_device_control(TerminalState& state, escape_parser::DeviceControlMode mode) {
  if (const auto* request = mode.as_short_device_control()) {
    if (is_decrqss(*request)) {
      send_answer(state, decrqss_answer(state, request->data));
    } else if (state.config->log_unknown_escape_sequences()) {
      logging::warn(kTerminalStateLogTarget, "unhandled {}", mode.debug_string());
    }
    return;
  }
  if (state.device_control_handler) {
    state.device_control_handler->handle_device_control(std::move(mode));
    return;
  }
  // Reached only when no handler is set; the string is then dropped, with a log record if the
  // configuration asks for one.
  if (state.config->log_unknown_escape_sequences()) {
    // Data bytes are pane output; the header alone says what was dropped.
    logging::warn(kTerminalStateLogTarget, "unhandled {}",
                  mode.as_data() ? std::string("Data(..)") : mode.debug_string());
  }
}

}  // namespace term
