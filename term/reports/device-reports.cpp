// Answers to the device queries: attributes, status, version, terminal
// parameters, graphics limits and the cursor position report.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <variant>

#include <fmt/format.h>

#include "escape-parser/csi/csi.h"
#include "logging/log.h"
#include "term/log-targets.h"
#include "term/reports/reports.h"
#include "term/reports/send-answer.h"
#include "term/reports/soft-reset.h"

namespace term {

namespace {

// The VT500 family with sixel graphics, selective erase, user windows, ANSI
// colour and clipboard access.
constexpr std::string_view kPrimaryAttributes = "\x1b[?65;4;6;18;22;52c";
constexpr std::string_view kSecondaryAttributes = "\x1b[>1;277;0c";
constexpr std::string_view kTertiaryAttributes = "\x1bP!|00000000\x1b\\";
constexpr std::string_view kStatusOk = "\x1b[0n";
constexpr std::int64_t kColorRegisters = 65536;

// Builds CSI ? item ; status, any values, then S. Status 0 means success, 1 an unknown item and 2
// an action that is not supported. Reading the colour registers (item 1, action 1) gives
// "?1;0;65536S" after the CSI.
std::string xt_sm_graphics_answer(const TerminalState& state,
                                  const escape_parser::csi::XtSmGraphics& request) {
  using Item = escape_parser::csi::XtSmGraphicsItem;
  const std::int64_t item = request.item.number();
  const std::int64_t action = request.action_or_status;
  std::string answer = fmt::format("\x1b[?{};", item);
  // The item is tested before the action, so an unknown item gets status 1 whatever was asked of
  // it.
  if (std::holds_alternative<Item::Unspecified>(request.item.value)) {
    // Reading the current value and reading the maximum share one answer.
    answer += "1";
  } else if (action == 1 || action == 4) {
    answer += "0";
    if (std::holds_alternative<Item::NumberOfColorRegisters>(request.item.value)) {
      answer += fmt::format(";{}", kColorRegisters);
    } else {
      answer += fmt::format(";{};{}", state.pixel_width, state.pixel_height);
    }
  } else if (action == 2) {
    answer += "0";
  } else {
    // A request to set a value (action 3) ends here too.
    answer += "2";
  }
  answer += "S";
  return answer;
}

// Adds two without signed overflow, which would be undefined: the comparison with kMax - 2 comes
// before the addition. 0 gives 2, 1 gives 3, and kMax - 1 and kMax both give kMax.
std::int64_t plus_two_saturating(std::int64_t n) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  return n > kMax - 2 ? kMax : n + 2;
}

}  // namespace

void perform_csi_device(TerminalState& state, const escape_parser::csi::Device& device) {
  using D = escape_parser::csi::Device;
  std::visit(
      [&](const auto& request) {
        using T = std::decay_t<decltype(request)>;
        // This is the reply form of the attributes query, so it is logged at most and never
        // answered.
        if constexpr (std::is_same_v<T, D::DeviceAttributes>) {
          if (state.config->log_unknown_escape_sequences()) {
            logging::warn(kTerminalStateLogTarget, "unhandled: {}", request.value.debug_string());
          }
        } else if constexpr (std::is_same_v<T, D::SoftReset>) {
          soft_reset(state);
        } else if constexpr (std::is_same_v<T, D::RequestPrimaryDeviceAttributes>) {
          send_answer(state, kPrimaryAttributes);
        } else if constexpr (std::is_same_v<T, D::RequestSecondaryDeviceAttributes>) {
          send_answer(state, kSecondaryAttributes);
        } else if constexpr (std::is_same_v<T, D::RequestTertiaryDeviceAttributes>) {
          send_answer(state, kTertiaryAttributes);
        } else if constexpr (std::is_same_v<T, D::StatusReport>) {
          send_answer(state, kStatusOk);
        } else if constexpr (std::is_same_v<T, D::RequestTerminalNameAndVersion>) {
          send_answer(state,
                      fmt::format("\x1bP>|{} {}\x1b\\", state.term_program, state.term_version));
        } else if constexpr (std::is_same_v<T, D::RequestTerminalParameters>) {
          // The reply code is the request's parameter plus two, so a request with 0 is answered
          // with 2. The parameter comes from the program and may be huge, hence the saturating
          // sum. The closing x is the sequence's final byte, not part of a hexadecimal number.
          send_answer(state,
                      fmt::format("\x1b[{};1;1;128;128;1;0x", plus_two_saturating(request.value)));
        } else if constexpr (std::is_same_v<T, D::XtSmGraphics>) {
          send_answer(state, xt_sm_graphics_answer(state, request.value));
        } else {
          // The condition depends on T, so it fails only if this branch is instantiated: a Device
          // alternative without a branch above stops the build.
          static_assert(sizeof(T) == 0, "every device function is handled");
        }
      },
      device.value);
}

void report_cursor_position(const CursorScroll& state, AnswerWriter& answers) {
  const auto& rows = state.top_and_bottom_margins;
  const std::size_t cols = state.active_screen().physical_cols();
  std::int64_t line = state.cursor.y - (state.modes.dec_origin_mode ? rows.start : 0);
  line = std::max<std::int64_t>(line, 0) + 1;
  // Keeps the column on the screen: with 80 columns, an x of 80 is taken as 79 and reported as 80.
  // A screen without columns gives 0 here instead of wrapping below zero.
  std::size_t column = std::min(state.cursor.x, cols > 0 ? cols - 1 : 0);
  const std::size_t left = state.modes.dec_origin_mode ? state.left_and_right_margins.start : 0;
  // Both values are unsigned, so they are compared before subtracting; a cursor left of the margin
  // becomes column 1.
  column = (column > left ? column - left : 0) + 1;

  constexpr auto kMax = std::numeric_limits<std::uint32_t>::max();
  escape_parser::csi::Cursor::ActivePositionReport report;
  // Clamped in the wider type first, since the cast alone would drop the high bits.
  report.line.value = static_cast<std::uint32_t>(std::min<std::int64_t>(line, kMax));
  report.col.value = static_cast<std::uint32_t>(std::min<std::size_t>(column, kMax));
  (void)answers.write(escape_parser::csi::CSI(escape_parser::csi::Cursor(report)).to_string());
  (void)answers.flush();
}

}  // namespace term
