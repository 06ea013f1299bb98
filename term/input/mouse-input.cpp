// Mouse events from the pane: reported to the program in the encoding it
// chose when it asked for reports; on the alternate screen without reports
// the wheel becomes arrow keys so that full-screen programs still scroll.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "logging/debug-quote.h"
#include "logging/log.h"
#include "term/input/mouse-report.h"
#include "term/log-targets.h"
#include "term/terminal/terminal-state.h"

namespace term {

namespace {

constexpr std::string_view kTarget = kMouseLogTarget;

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}

std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) {
    return std::numeric_limits<std::uint64_t>::max();
  }
  return a * b;
}

// The two numbers an SGR report carries: the cell counted from 1, or for
// SgrPixels the pixel counted from 1.
std::pair<std::uint64_t, std::uint64_t> sgr_coordinates(const TerminalState& state,
                                                        const MouseEvent& event) {
  const auto y = static_cast<std::uint64_t>(event.y);
  if (state.modes.mouse.encoding != MouseEncoding::SgrPixels) return {event.x + 1, y + 1};
  const Screen& screen = state.active_screen();
  const std::uint64_t cell_width = state.pixel_width / std::max<std::size_t>(screen.physical_cols(), 1);
  const std::uint64_t cell_height =
      state.pixel_height / std::max<std::size_t>(screen.physical_rows(), 1);
  const auto x_offset = static_cast<std::uint64_t>(std::max<std::int64_t>(event.x_pixel_offset, 0));
  const auto y_offset = static_cast<std::uint64_t>(std::max<std::int64_t>(event.y_pixel_offset, 0));
  return {saturating_add(saturating_add(saturating_mul(cell_width, event.x), x_offset), 1),
          saturating_add(saturating_add(saturating_mul(cell_height, y), y_offset), 1)};
}

// `label` is "press", "release", "move" or "wheel".
errors::Result<void> write_report(TerminalState& state, const MouseEvent& event,
                                  std::string_view label, bool release, std::uint32_t code) {
  MouseReport report{.encoding = state.modes.mouse.encoding, .release = release, .code = code};
  const bool sgr = state.modes.mouse.encoding == MouseEncoding::Sgr ||
                   state.modes.mouse.encoding == MouseEncoding::SgrPixels;
  if (sgr) {
    const auto [x, y] = sgr_coordinates(state, event);
    report.x = x;
    report.y = y;
  } else {
    report.x = event.x;
    report.y = static_cast<std::uint64_t>(event.y);
  }
  const std::string bytes = encode_mouse_report(report);
  if (logging::enabled(logging::Level::Trace, kTarget)) {
    if (sgr) {
      logging::trace(kTarget, "{} {} ESC [<{};{};{}{}", label, mouse_event_debug_text(event), code,
                     report.x, report.y, release ? 'm' : 'M');
    } else {
      logging::trace(kTarget, "{} {}", mouse_event_debug_text(event),
                     logging::quoted_for_debug(bytes));
    }
  }
  if (auto written = state.writer->write(bytes); !written) return written;
  return state.writer->flush();
}

input_types::term_keys::KeyCode wheel_arrow(MouseButton::Kind kind) {
  switch (kind) {
    case MouseButton::Kind::WheelUp:
      return input_types::term_keys::KeyCode::Kind::UpArrow;
    case MouseButton::Kind::WheelDown:
      return input_types::term_keys::KeyCode::Kind::DownArrow;
    case MouseButton::Kind::WheelLeft:
      return input_types::term_keys::KeyCode::Kind::LeftArrow;
    default:
      return input_types::term_keys::KeyCode::Kind::RightArrow;
  }
}

void remove_button(std::vector<MouseButton>& buttons, const MouseButton& button) {
  std::erase(buttons, button);
}

}  // namespace

errors::Result<void> TerminalState::mouse_event(MouseEvent event) {
  // Rows above the top (a drag leaving the pane upwards) are reported on
  // the top row rather than as a negative coordinate.
  const Screen& active = active_screen();
  const auto last_row = static_cast<std::int64_t>(active.physical_rows()) - 1;
  const auto last_col = static_cast<std::uint64_t>(active.physical_cols()) - 1;
  event.y = std::clamp<std::int64_t>(event.y, 0, std::max<std::int64_t>(last_row, 0));
  event.x = std::min(event.x, last_col);

  const bool tracking = mouse_reporting_active();
  const std::uint32_t modifier_bits = mouse_modifier_bits(event.modifiers);

  switch (event.kind) {
    case MouseEventKind::Press: {
      if (event.button.is_wheel()) {
        const std::uint32_t code = mouse_button_code(event.button, false) + modifier_bits;
        if (tracking) return write_report(*this, event, "wheel", false, code);
        if (!is_alt_screen_active()) return {};
        const std::uint8_t steps = config->alternate_buffer_wheel_scroll_speed();
        const input_types::term_keys::KeyCode arrow = wheel_arrow(event.button.kind);
        for (std::uint8_t i = 0; i < steps; ++i) {
          if (auto sent = key_down(arrow, input_types::Modifiers::NONE); !sent) return sent;
        }
        return {};
      }
      if (event.button.kind == MouseButton::Kind::None) return {};
      const std::uint32_t code = mouse_button_code(event.button, false) + modifier_bits;
      remove_button(current_mouse_buttons, event.button);
      current_mouse_buttons.push_back(event.button);
      if (tracking) return write_report(*this, event, "press", false, code);
      return {};
    }
    case MouseEventKind::Release: {
      if (event.button.kind == MouseButton::Kind::None) return {};
      if (current_mouse_buttons.empty()) return {};
      const std::uint32_t code = mouse_button_code(event.button, false) + modifier_bits;
      remove_button(current_mouse_buttons, event.button);
      if (tracking) return write_report(*this, event, "release", true, code);
      return {};
    }
    case MouseEventKind::Move: {
      const bool candidate =
          modes.mouse.any_event || (modes.mouse.button_event && !current_mouse_buttons.empty());
      if (!candidate) return {};
      if (last_mouse_move && last_mouse_move->x == event.x && last_mouse_move->y == event.y &&
          (modes.mouse.encoding != MouseEncoding::SgrPixels ||
           (last_mouse_move->x_pixel_offset == event.x_pixel_offset &&
            last_mouse_move->y_pixel_offset == event.y_pixel_offset))) {
        return {};
      }
      last_mouse_move = event;
      MouseButton button = event.button;
      if (button.kind == MouseButton::Kind::None && !current_mouse_buttons.empty()) {
        button = current_mouse_buttons.back();
      }
      const std::uint32_t code = mouse_button_code(button, true) + modifier_bits;
      return write_report(*this, event, "move", false, code);
    }
  }
  return {};
}

}  // namespace term
