// Mouse positions, click streaks and gestures.

#include "gui/input/mouse-click.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gui::input {

namespace {

using Type = window::MouseEventKind::Type;
using ButtonKind = config::MouseButton::Kind;

// The step count without its sign, which the callers read separately to pick the wheel's
// direction. Widening to int before abs matters at the bottom of the range: -32768 has no positive
// 16-bit counterpart but comes out as 32768 here.
std::uint64_t steps_of(std::int16_t steps) {
  return static_cast<std::uint64_t>(std::abs(static_cast<int>(steps)));
}

bool within_click_streak(const LastMouseClick& previous, const ClickTime& now) {
  // Both clicks need the window system's time. If either lacks it, the two are compared by when
  // the GUI took them, as the clocks can't be mixed. Across the wrap, a click at 4294967290 and
  // one at 4 are 10 ms apart.
  if (previous.event_time_ms && now.event_ms) {
    // Unsigned subtraction goes across the clock's wrap; a time before the
    // previous one is some 49 days after it.
    const std::uint32_t elapsed = *now.event_ms - *previous.event_time_ms;
    return std::chrono::milliseconds(elapsed) <= kClickStreakInterval;
  }
  // The order is tested first because a negative difference would also be below the interval and
  // would continue the streak.
  return now.handled >= previous.time && now.handled - previous.time <= kClickStreakInterval;
}

}  // namespace

// Cell sizes are divisors here, so both must be above zero.
ClickPosition click_position(window::PixelPoint coords, const MouseGeometry& g,
                             bool pane_grabs_mouse) {
  ClickPosition p;
  // This can be negative, over the tab bar for one. The cast drops the fraction of the padding:
  // 4.75 counts as 4 pixels.
  const std::int64_t y_offset = std::int64_t{coords.y} - static_cast<std::int64_t>(g.padding_top) -
                                g.first_line_offset;
  // Clamped before the division, else a pointer 25 pixels above 20-pixel cells would be in row -1.
  p.row = std::max<std::int64_t>(y_offset, 0) / g.cell_height;
  const std::int64_t x_offset =
      std::int64_t{coords.x} - static_cast<std::int64_t>(g.padding_left + g.border_left);
  const double cells = static_cast<double>(std::max<std::int64_t>(x_offset, 0)) /
                       static_cast<double>(g.cell_width);
  // With cells 10 pixels wide, 26 pixels from the edge are 2.6 cells: column 2 for a program that
  // grabs the mouse, column 3 otherwise, the edge nearest to the pointer.
  const double column = pane_grabs_mouse ? std::trunc(cells) : std::round(cells);
  p.column = column > 0 ? static_cast<std::uint64_t>(column) : 0;
  // Row 0 keeps the unclamped offset, so a pointer above the cells can still be told from one at
  // their top edge.
  p.y_pixel_offset = p.row > 0 ? std::max<std::int64_t>(y_offset, 0) % g.cell_height : y_offset;
  // The remainder is of the pixel distance itself: 26 pixels over 10-pixel cells give 6 whether
  // the column came out as 2 or 3.
  p.x_pixel_offset = p.column > 0 ? std::max<std::int64_t>(x_offset, 0) % g.cell_width : x_offset;
  return p;
}

LastMouseClick next_click(const std::optional<LastMouseClick>& previous, config::MouseButton button,
                          const ClickPosition& position, ClickTime now) {
  std::uint64_t streak = 1;
  // The pixel offsets are left out of the comparison, so a small move inside the cell doesn't
  // break a double click.
  if (previous && previous->button == button && previous->position.column == position.column &&
      previous->position.row == position.row && within_click_streak(*previous, now)) {
    streak = previous->streak + 1;
  }
  // The new click carries its own time, so the interval runs from click to click: three clicks 400
  // ms apart reach a streak of 3 although the last is 800 ms after the first.
  return LastMouseClick{button, position, now.handled, streak, now.event_ms};
}

config::MouseButton mouse_button(window::MousePress press) {
  switch (press) {
    case window::MousePress::Left:
      return {ButtonKind::Left, 0};
    case window::MousePress::Right:
      return {ButtonKind::Right, 0};
    case window::MousePress::Middle:
      return {ButtonKind::Middle, 0};
  }
  // Reached just by a value outside the enumerators.
  return {ButtonKind::Left, 0};
}

// For a press, `click` must already include that press, as its button and streak are taken from
// there. MouseInput::mouse_event calls next_click first for this reason.
std::optional<config::MouseEventTrigger> mouse_trigger(const window::MouseEvent& event,
                                                       const std::optional<LastMouseClick>& click,
                                                       const std::vector<window::MousePress>& held) {
  using T = config::MouseEventTrigger::Kind;
  const auto& kind = event.kind;
  switch (kind.type) {
    case Type::Press:
    case Type::Release: {
      const config::MouseButton b = mouse_button(kind.button);
      // With left down, then right down, the streak belongs to the right button, so the release of
      // the left one makes no gesture.
      if (!click || click->button != b) return std::nullopt;
      return config::MouseEventTrigger{kind.type == Type::Press ? T::Down : T::Up, click->streak, b};
    }
    case Type::Move: {
      if (held.empty() || !click) return std::nullopt;
      // The button pressed last names the drag. If it has been let go while an earlier one is
      // still down, the streak's button no longer matches and the move makes no gesture.
      const config::MouseButton b = mouse_button(held.back());
      if (click->button != b) return std::nullopt;
      return config::MouseEventTrigger{T::Drag, click->streak, b};
    }
    case Type::VertWheel:
      if (kind.steps == 0) return std::nullopt;
      // The wheel takes no part in streaks: its trigger has a streak of 1 whatever was clicked
      // before. The sign gives the direction, so -3 becomes WheelDown with 3 steps.
      return config::MouseEventTrigger{
          T::Down, 1,
          config::MouseButton::wheel(kind.steps > 0 ? ButtonKind::WheelUp : ButtonKind::WheelDown,
                                     steps_of(kind.steps))};
    case Type::HorzWheel:
      if (kind.steps == 0) return std::nullopt;
      // Positive steps are to the left on this axis.
      return config::MouseEventTrigger{
          T::Down, 1,
          config::MouseButton::wheel(kind.steps > 0 ? ButtonKind::WheelLeft : ButtonKind::WheelRight,
                                     steps_of(kind.steps))};
  }
  return std::nullopt;
}

term::MouseEvent terminal_mouse_event(const window::MouseEvent& event,
                                      const ClickPosition& position) {
  using K = term::MouseButton::Kind;
  auto press_button = [](window::MousePress p) {
    switch (p) {
      case window::MousePress::Left:
        return term::MouseButton::left();
      case window::MousePress::Right:
        return term::MouseButton::right();
      case window::MousePress::Middle:
        return term::MouseButton::middle();
    }
    return term::MouseButton::none();
  };
  term::MouseEvent out;
  out.x = position.column;
  out.y = position.row;
  out.x_pixel_offset = position.x_pixel_offset;
  out.y_pixel_offset = position.y_pixel_offset;
  out.modifiers = event.modifiers;
  const auto& kind = event.kind;
  switch (kind.type) {
    case Type::Press:
      out.kind = term::MouseEventKind::Press;
      out.button = press_button(kind.button);
      break;
    case Type::Release:
      out.kind = term::MouseEventKind::Release;
      out.button = press_button(kind.button);
      break;
    case Type::Move: {
      out.kind = term::MouseEventKind::Move;
      using input_types::MouseButtonSet;
      // Other buttons in the set are masked out, then the rest is compared as a whole. One held
      // button is reported with the move; two held together match none of the cases and the move
      // goes out without a button.
      const MouseButtonSet held = event.mouse_buttons & (MouseButtonSet::LEFT | MouseButtonSet::RIGHT | MouseButtonSet::MIDDLE);
      if (held == MouseButtonSet::LEFT) {
        out.button = term::MouseButton::left();
      } else if (held == MouseButtonSet::RIGHT) {
        out.button = term::MouseButton::right();
      } else if (held == MouseButtonSet::MIDDLE) {
        out.button = term::MouseButton::middle();
      } else {
        out.button = term::MouseButton::none();
      }
      break;
    }
    case Type::VertWheel:
      // A wheel step is a press with no release to follow. Zero steps would come out as WheelDown
      // here, so the caller must drop them first.
      out.kind = term::MouseEventKind::Press;
      out.button = term::MouseButton::wheel(kind.steps > 0 ? K::WheelUp : K::WheelDown,
                                            steps_of(kind.steps));
      break;
    case Type::HorzWheel:
      out.kind = term::MouseEventKind::Press;
      out.button = term::MouseButton::wheel(kind.steps > 0 ? K::WheelLeft : K::WheelRight,
                                            steps_of(kind.steps));
      break;
  }
  return out;
}

}  // namespace gui::input
