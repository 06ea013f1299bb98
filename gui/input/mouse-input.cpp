// The mouse road of a window.

#include "gui/input/mouse-input.h"

#include <algorithm>

#include "gui/input-map/input-map.h"
#include "gui/input/log-targets.h"
#include "logging/log.h"

namespace gui::input {

namespace {

using Type = window::MouseEventKind::Type;

bool is_wheel(const window::MouseEvent& event) {
  return event.kind.type == Type::VertWheel || event.kind.type == Type::HorzWheel;
}

// The far edges are inclusive: a pane at left 0 with width 80 also takes column 80, the cell just
// past it. Where two panes both contain a cell, the caller takes the first in its list. A negative
// row is refused before the cast, which would make it huge.
bool contains(const mux::PositionedPane& p, std::uint64_t column, std::int64_t row) {
  return row >= 0 && static_cast<std::uint64_t>(row) >= p.top &&
         static_cast<std::uint64_t>(row) <= p.top + p.height && column >= p.left &&
         column <= p.left + p.width;
}

}  // namespace

MouseInputOptions MouseInputOptions::from(const config::Config& config) {
  MouseInputOptions o;
  o.swallow_mouse_click_on_window_focus = config.swallow_mouse_click_on_window_focus;
  o.swallow_mouse_click_on_pane_focus = config.swallow_mouse_click_on_pane_focus;
  o.pane_focus_follows_mouse = config.pane_focus_follows_mouse;
  o.bypass_mouse_reporting_modifiers = config.bypass_mouse_reporting_modifiers;
  return o;
}

// Without the reset of `capture`, the next event after the focus returns would still be tied to
// the pane by a press whose release never came here.
void MouseInputState::focus_lost() {
  last_click.reset();
  held.clear();
  capture.reset();
  ui_capture = false;
  dragging.reset();
  // Its release may have gone to another window.
  is_click_to_focus = false;
}

// All but `now` are kept as references and must outlive this object. The time is copied, so the
// streak and the focus delay of one event are measured from the same instant.
MouseInput::MouseInput(MouseInputState& state, const BindingLookup& bindings,
                       const MouseInputOptions& options, MouseInputWindow& window,
                       const MouseGeometry& geometry, Instant now)
    : state_(state),
      bindings_(bindings),
      options_(options),
      window_(window),
      geometry_(geometry),
      now_(now) {}

void MouseInput::mouse_event(const window::MouseEvent& event, const std::shared_ptr<mux::Pane>& pane) {
  if (logging::enabled(logging::Level::Trace, kMouseEventLogTarget)) {
    logging::trace(kMouseEventLogTarget, "mouse event {}", event.kind.debug_text());
  }
  // Without a pane the event leaves no trace in the state, not even in the held buttons.
  if (!pane) return;
  state_.current_mouse_event = event;
  const ClickPosition at = click_position(event.coords, geometry_, pane->is_mouse_grabbed());
  state_.last_mouse_coords = {at.column, at.row};

  // Who held the mouse before this event: a release still goes where its
  // press went, over the tab bar as anywhere.
  const bool pane_captured = state_.capture.has_value();
  // Both flags are read before the switch because a release clears them there, yet the code below
  // still has to know who held the mouse.
  const bool ui_captured = state_.ui_capture;
  bool capture = false;
  switch (event.kind.type) {
    case Type::Release: {
      // The release of any button ends the capture, even with another one still down.
      state_.capture.reset();
      state_.ui_capture = false;
      std::erase(state_.held, event.kind.button);
      // The release that ends a window drag or an item drag stops here; neither the item under the
      // pointer nor the pane sees it.
      if (event.kind.button == window::MousePress::Left && state_.window_drag_position) {
        state_.window_drag_position.reset();
        return;
      }
      if (event.kind.button == window::MousePress::Left && state_.dragging) {
        state_.dragging.reset();
        return;
      }
      break;
    }
    case Type::Press:
      // Just a note for later: whether an item or a pane gets the hold is known once the item
      // under the pointer has been resolved.
      capture = true;
      state_.last_click = next_click(state_.last_click, mouse_button(event.kind.button), at,
                                     ClickTime{now_, event.time_ms});
      // Erasing first keeps a button in the list once, at the end, even if its last release was
      // missed.
      std::erase(state_.held, event.kind.button);
      state_.held.push_back(event.kind.button);
      break;
    case Type::Move:
      if (state_.window_drag_position) {
        const auto& start = state_.window_drag_position->coords;
        // Puts the window where the pointer is again over the point it was pressed on: pressed at
        // (30, 10) in the window and now at (530, 310) on the screen, the window goes to (500,
        // 300).
        window_.set_window_position(
            window::ScreenPoint{std::int64_t{event.screen_coords.x} - start.x,
                                std::int64_t{event.screen_coords.y} - start.y});
        return;
      }
      if (state_.dragging) {
        // A copy, since `dragging` is overwritten below. The item may change with each move but
        // `start` stays the press that began the drag.
        auto [item, start] = *state_.dragging;
        auto next = window_.drag_ui_item(item, start, at, event);
        if (next) {
          state_.dragging = std::make_pair(*next, start);
        } else {
          state_.dragging.reset();
        }
        return;
      }
      break;
    case Type::VertWheel:
    case Type::HorzWheel:
      break;
  }

  // A drag that began in a pane stays with the pane, even over the tab bar.
  std::optional<ui_items::UIItem> item;
  // While a pane holds the mouse `last_ui_item` is left alone too, so no change of item is
  // announced during a selection drag.
  if (!pane_captured) {
    const std::optional<ui_items::UIItem> prior = state_.last_ui_item;
    item = window_.resolve_ui_item(event);
    state_.last_ui_item = item;
    if (prior != item) window_.ui_item_changed(prior, item);
  }
  if (item) {
    if (capture) state_.ui_capture = true;
    using Kind = ui_items::UIItemType::Kind;
    const Kind kind = item->item_type.kind;
    if (event.kind.type == Type::Press && event.kind.button == window::MousePress::Left &&
        (kind == Kind::ScrollThumb || kind == Kind::Split)) {
      // Later moves take the dragging branch above and no longer resolve the item under the
      // pointer.
      state_.dragging = std::make_pair(*item, event);
    }
    window_.mouse_event_ui_item(*item, pane, event);
    return;
  }
  // The rest of a press that began on an item: moves and the release away from the item would
  // otherwise reach the pane as events without a press.
  if (ui_captured && event.kind.type != Type::Press) return;
  mouse_event_terminal(pane, at, event, capture);
}

// `position` comes in as window cells and is made relative to the chosen pane. `pane` is taken by
// value because it may be swapped for the pane under the pointer.
void MouseInput::mouse_event_terminal(std::shared_ptr<mux::Pane> pane, ClickPosition position,
                                      const window::MouseEvent& event, bool capture) {
  bool is_click_to_focus_pane = false;
  const auto panes = window_.positioned_panes();
  const mux::PositionedPane* chosen = nullptr;
  for (const auto& p : panes) {
    // During a capture the pane is found by its id, so a selection dragged beyond its edges stays
    // with it.
    if (state_.capture ? p.pane && p.pane->pane_id() == pane->pane_id()
                       : contains(p, position.column, position.row)) {
      chosen = &p;
      break;
    }
  }
  if (chosen != nullptr) {
    if (chosen->pane && chosen->pane->pane_id() != pane->pane_id()) {
      // What happens over a pane other than the active one depends on the event: a press activates
      // it, a move does so when focus follows the mouse, and the vertical wheel is sent to it
      // without activating it.
      switch (event.kind.type) {
        case Type::Press:
          window_.activate_pane_index(chosen->index);
          pane = chosen->pane;
          window_.repaint();
          is_click_to_focus_pane = true;
          break;
        case Type::Move:
          if (options_.pane_focus_follows_mouse) {
            window_.activate_pane_index(chosen->index);
            pane = chosen->pane;
            window_.repaint();
          }
          break;
        case Type::VertWheel:
          pane = chosen->pane;
          window_.repaint();
          break;
        case Type::Release:
        case Type::HorzWheel:
          break;
      }
    }
    // The column is unsigned and stops at 0: column 35 in a pane at left 40 would wrap otherwise.
    // The row is signed and may go negative, such as -3 for row 7 in a pane at top 10.
    position.column = position.column > chosen->left ? position.column - chosen->left : 0;
    position.row -= static_cast<std::int64_t>(chosen->top);
  }

  // Set after the switch above, so that a press which moved the focus captures the newly active
  // pane.
  if (capture) state_.capture = pane->pane_id();

  const auto focused = window_.focused_since();
  // The delay must be exceeded: at exactly 200 ms a press is still swallowed. A window without the
  // focus is never `long_enough`.
  const bool long_enough = focused && (!options_.swallow_mouse_click_on_window_focus ||
                                       now_ - *focused > kClickToFocusDelay);
  if (focused && !long_enough && event.kind.type == Type::Press) {
    state_.is_click_to_focus = true;
    window_.repaint();
    logging::trace(kMouseEventLogTarget, "enter click to focus");
    return;
  }
  // The release of the swallowed press is swallowed as well, however late it comes, so the program
  // doesn't see half a click.
  if (state_.is_click_to_focus && event.kind.type == Type::Release) {
    state_.is_click_to_focus = false;
    window_.repaint();
    logging::trace(kMouseEventLogTarget, "exit click to focus");
    return;
  }
  // The wheel acts even in a window without the focus.
  const bool allow_action = (long_enough && !state_.is_click_to_focus) || is_wheel(event);
  logging::trace(kMouseEventLogTarget, "is_focused={} allow_action={} event={}", long_enough,
                 allow_action, event.kind.debug_text());

  const bool on_link = window_.hover(*pane, position);
  const auto dims = window_.dimensions();
  const bool outside = event.coords.x < 0 || event.coords.y < 0 ||
                       static_cast<std::size_t>(event.coords.x) > dims.pixel_width ||
                       static_cast<std::size_t>(event.coords.y) > dims.pixel_height;
  // A link wins over the other shapes, even when the program grabs the mouse.
  if (on_link) {
    window_.set_cursor(window::MouseCursor::Pointer);
  } else if (outside || pane->is_mouse_grabbed()) {
    window_.set_cursor(window::MouseCursor::Default);
  } else {
    window_.set_cursor(window::MouseCursor::Text);
  }

  const auto kind = event.kind.type;
  // Placed after the hover and the cursor, which are updated even for an event of no steps.
  if ((kind == Type::VertWheel || kind == Type::HorzWheel) && event.kind.steps == 0) return;
  if (auto trigger = mouse_trigger(event, state_.last_click, state_.held); trigger && allow_action) {
    // Stored before the action runs, so that a callback it starts finds this gesture, in the form
    // it had before mouse_lookup_trigger.
    state_.current_event = trigger->to_dynamic();
    const config::MouseEventTriggerMods trigger_mods = input_map::mouse_lookup_mods(
        event.modifiers, pane->is_alt_screen_active(), pane->is_mouse_grabbed(),
        options_.bypass_mouse_reporting_modifiers);
    if (trigger_mods.mouse_reporting) window_.scroll_to_bottom(*pane);
    *trigger = input_map::mouse_lookup_trigger(*trigger);
    // A bound gesture is used up even if its action fails: the result is dropped and the program
    // gets no report.
    if (auto action = bindings_.lookup_mouse(*trigger, trigger_mods)) {
      (void)window_.perform_key_assignment(pane, *action);
      return;
    }
  }

  // The press that moved the focus between panes can be kept from the program, but bindings above
  // have already had their chance at it.
  if (allow_action && !(options_.swallow_mouse_click_on_pane_focus && is_click_to_focus_pane)) {
    (void)pane->mouse_event(terminal_mouse_event(event, position));
  }
  if (kind != Type::Move) window_.repaint();
}

}  // namespace gui::input
