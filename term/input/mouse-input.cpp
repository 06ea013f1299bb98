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
#include "term/input/input.h"
#include "term/input/mouse-report.h"
#include "term/log-targets.h"

namespace term {

namespace {

// The limit is compared with a subtraction because `a + b` could already have wrapped. With `a` at
// the maximum and `b` at 1, the test is true and the maximum is returned.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b
             ? std::numeric_limits<std::uint64_t>::max()
             : a + b;
}

// The test for zero comes first because `a` is the divisor in the overflow check.
std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) {
    return std::numeric_limits<std::uint64_t>::max();
  }
  return a * b;
}

// The two numbers an SGR report carries: the cell counted from 1, or for
// SgrPixels the pixel counted from 1.
std::pair<std::uint64_t, std::uint64_t> sgr_coordinates(const InputContext& ctx,
                                                        const MouseEvent& event) {
  // The cast relies on `mouse_event` having clamped `y` to 0 or more; a negative row would turn
  // into a huge number.
  const auto y = static_cast<std::uint64_t>(event.y);
  if (ctx.modes.mouse.encoding != MouseEncoding::SgrPixels) return {event.x + 1, y + 1};
  const Screen& screen = ctx.screen;
  // Whole pixels per cell, rounded down: 805 pixels over 80 columns give 10. The lower bound of 1
  // avoids a division by zero on a screen without columns.
  const std::uint64_t cell_width =
      ctx.pixel_width / std::max<std::size_t>(screen.physical_cols(), 1);
  const std::uint64_t cell_height =
      ctx.pixel_height / std::max<std::size_t>(screen.physical_rows(), 1);
  // Negative offsets are raised to 0 while still signed, since the conversion to unsigned would
  // make them enormous.
  const auto x_offset = static_cast<std::uint64_t>(std::max<std::int64_t>(event.x_pixel_offset, 0));
  const auto y_offset = static_cast<std::uint64_t>(std::max<std::int64_t>(event.y_pixel_offset, 0));
  // With cells 10 pixels wide, column 3 and offset 4 give 30 + 4 + 1 = 35. Sums and products stop
  // at the maximum instead of wrapping to a small coordinate.
  return {saturating_add(saturating_add(saturating_mul(cell_width, event.x), x_offset), 1),
          saturating_add(saturating_add(saturating_mul(cell_height, y), y_offset), 1)};
}

// `label` is "press", "release", "move" or "wheel".
errors::Result<void> write_report(InputContext ctx, const MouseEvent& event, std::string_view label,
                                  bool release, std::uint32_t code) {
  MouseReport report{.encoding = ctx.modes.mouse.encoding, .release = release, .code = code};
  const bool sgr = ctx.modes.mouse.encoding == MouseEncoding::Sgr ||
                   ctx.modes.mouse.encoding == MouseEncoding::SgrPixels;
  // SGR numbers must be final here because the encoder prints them unchanged. The byte forms pass
  // the cell counted from 0, and the encoder adds the offset itself.
  if (sgr) {
    const auto [x, y] = sgr_coordinates(ctx, event);
    report.x = x;
    report.y = y;
  } else {
    report.x = event.x;
    report.y = static_cast<std::uint64_t>(event.y);
  }
  const std::string bytes = encode_mouse_report(report);
  if (logging::enabled(logging::Level::Trace, kMouseLogTarget)) {
    if (sgr) {
      logging::trace(kMouseLogTarget, "{} {} ESC [<{};{};{}{}", label,
                     mouse_event_debug_text(event), code, report.x, report.y, release ? 'm' : 'M');
    } else {
      logging::trace(kMouseLogTarget, "{} {}", mouse_event_debug_text(event),
                     logging::quoted_for_debug(bytes));
    }
  }
  if (auto written = ctx.answers.write_input(bytes); !written) return written;
  return ctx.answers.flush();
}

// The default case stands for wheel right, so the caller has to check `is_wheel()` first.
input_types::KeyCode wheel_arrow(MouseButton::Kind kind) {
  switch (kind) {
    case MouseButton::Kind::WheelUp:
      return input_types::KeyCode::Kind::UpArrow;
    case MouseButton::Kind::WheelDown:
      return input_types::KeyCode::Kind::DownArrow;
    case MouseButton::Kind::WheelLeft:
      return input_types::KeyCode::Kind::LeftArrow;
    default:
      return input_types::KeyCode::Kind::RightArrow;
  }
}

void remove_button(std::vector<MouseButton>& buttons, const MouseButton& button) {
  std::erase(buttons, button);
}

}  // namespace

errors::Result<void> mouse_event(InputContext ctx, MouseEvent event) {
  // Rows above the top (a drag leaving the pane upwards) are reported on
  // the top row rather than as a negative coordinate.
  const Screen& active = ctx.screen;
  // Computed as signed so that a screen with no rows gives -1, which the clamp's upper bound then
  // raises to 0. With 24 rows, `y` = -3 becomes 0 and `y` = 30 becomes 23.
  const auto last_row = static_cast<std::int64_t>(active.physical_rows()) - 1;
  const auto last_col = static_cast<std::uint64_t>(active.physical_cols()) - 1;
  event.y = std::clamp<std::int64_t>(event.y, 0, std::max<std::int64_t>(last_row, 0));
  event.x = std::min(event.x, last_col);

  const bool tracking = ctx.modes.mouse.reporting_active();
  const std::uint32_t modifier_bits = mouse_modifier_bits(event.modifiers);

  switch (event.kind) {
    case MouseEventKind::Press: {
      // Wheel presses return before the held-button list is touched, so a later move never sees
      // the wheel as a held button.
      if (event.button.is_wheel()) {
        const std::uint32_t code = mouse_button_code(event.button, false) + modifier_bits;
        // Reports take precedence over arrow keys. Without them, the wheel sends nothing on the
        // main screen.
        if (tracking) return write_report(ctx, event, "wheel", false, code);
        if (!ctx.alt_screen_active) return {};
        const std::uint8_t steps = ctx.config.alternate_buffer_wheel_scroll_speed();
        const input_types::KeyCode arrow = wheel_arrow(event.button.kind);
        // Each step is a full key press through `key_down`, so it follows the key encoding and
        // cursor key mode in force. A speed of 3 writes three arrows, 0 writes none, and the first
        // failure drops the rest.
        for (std::uint8_t i = 0; i < steps; ++i) {
          if (auto sent = key_down(ctx, arrow, input_types::Modifiers::NONE); !sent) return sent;
        }
        return {};
      }
      if (event.button.kind == MouseButton::Kind::None) return {};
      const std::uint32_t code = mouse_button_code(event.button, false) + modifier_bits;
      // Removing before appending keeps a repeated press from listing a button twice and puts the
      // newest press last, where moves look for it. The list is kept even without tracking, so it
      // is already right if reports are turned on while a button is down.
      remove_button(ctx.mouse.buttons, event.button);
      ctx.mouse.buttons.push_back(event.button);
      if (tracking) return write_report(ctx, event, "press", false, code);
      return {};
    }
    case MouseEventKind::Release: {
      if (event.button.kind == MouseButton::Kind::None) return {};
      // A release is dropped when no button is recorded as held, so the program gets no report for
      // it.
      if (ctx.mouse.buttons.empty()) return {};
      const std::uint32_t code = mouse_button_code(event.button, false) + modifier_bits;
      remove_button(ctx.mouse.buttons, event.button);
      if (tracking) return write_report(ctx, event, "release", true, code);
      return {};
    }
    case MouseEventKind::Move: {
      // Moves need either any-event mode, or button-event mode with at least one button held.
      const bool candidate =
          ctx.modes.mouse.any_event || (ctx.modes.mouse.button_event && !ctx.mouse.buttons.empty());
      if (!candidate) return {};
      // Repeats of the last recorded position are dropped, even if button or modifiers differ.
      // Positions are compared after clamping, so dragging further outside the pane adds no cell
      // reports. SgrPixels also compares the offsets, since movement inside a cell changes its
      // numbers.
      if (ctx.mouse.last_move && ctx.mouse.last_move->x == event.x &&
          ctx.mouse.last_move->y == event.y &&
          (ctx.modes.mouse.encoding != MouseEncoding::SgrPixels ||
           (ctx.mouse.last_move->x_pixel_offset == event.x_pixel_offset &&
            ctx.mouse.last_move->y_pixel_offset == event.y_pixel_offset))) {
        return {};
      }
      ctx.mouse.last_move = event;
      MouseButton button = event.button;
      // A move that names no button takes the most recently pressed one still held. With left and
      // then right held, the code is 2 + 32 = 34; with none held it is 3 + 32 = 35.
      if (button.kind == MouseButton::Kind::None && !ctx.mouse.buttons.empty()) {
        button = ctx.mouse.buttons.back();
      }
      const std::uint32_t code = mouse_button_code(button, true) + modifier_bits;
      return write_report(ctx, event, "move", false, code);
    }
  }
  return {};
}

}  // namespace term
