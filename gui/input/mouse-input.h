#pragma once

// The road of a mouse event inside a window: the cell under the pointer,
// click streaks, window drags, focus by click (and by hover when asked),
// the click that focuses the window swallowed, the pointer shape, the
// mouse bindings (with the modifiers that bypass a program's mouse
// reporting) and the reports to the program in the pane.
//
//   MouseInput(state, bindings, options, window_view, geometry, now).mouse_event(event, pane);
//
// The clickable items of the last frame (tab bar, scroll bar, split
// dividers) take the events over them; a press on one holds the mouse until
// its release, and a press on the scroll thumb or a divider drags it.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "config/schema/config.h"
#include "dynamic-value/value.h"
#include "gui/input/assignment-outcome.h"
#include "gui/input/binding-lookup.h"
#include "gui/input/mouse-click.h"
#include "gui/ui-items/ui-item.h"
#include "mux/pane/pane.h"
#include "mux/tab/split-types.h"
#include "window/common/mouse-cursor.h"
#include "window/common/window-ops.h"

namespace gui::input {

struct MouseInputOptions {
  bool swallow_mouse_click_on_window_focus = false;
  bool swallow_mouse_click_on_pane_focus = false;
  bool pane_focus_follows_mouse = false;
  input_types::Modifiers bypass_mouse_reporting_modifiers = input_types::Modifiers::SHIFT;

  static MouseInputOptions from(const config::Config& config);
};

// How long the window must have had the focus before a click acts, when
// the click that focuses it is swallowed.
inline constexpr std::chrono::milliseconds kClickToFocusDelay{200};

struct MouseInputState {
  std::optional<window::MouseEvent> current_mouse_event;
  std::optional<LastMouseClick> last_click;
  std::vector<window::MousePress> held;  // in the order they went down
  // The pane that took the press that is still held.
  std::optional<mux::PaneId> capture;
  // A press that landed on a UI item holds the mouse until its release.
  bool ui_capture = false;
  // The scroll thumb or split divider being dragged, with the press that
  // began the drag.
  std::optional<std::pair<ui_items::UIItem, window::MouseEvent>> dragging;
  // The UI item under the pointer at the last event.
  std::optional<ui_items::UIItem> last_ui_item;
  bool is_click_to_focus = false;
  std::optional<window::MouseEvent> window_drag_position;
  std::pair<std::uint64_t, std::int64_t> last_mouse_coords{0, 0};
  // The last gesture looked up in the bindings, as Lua callbacks read it.
  std::optional<dynamic_value::Value> current_event;

  // The streak, the held buttons, the capture and a focusing click end
  // with the focus.
  void focus_lost();
};

// What mouse handling asks of the window.
class MouseInputWindow {
 public:
  virtual ~MouseInputWindow() = default;
  // The panes of the active tab, overlays in their place.
  virtual std::vector<mux::PositionedPane> positioned_panes() = 0;
  virtual void activate_pane_index(std::size_t index) = 0;
  // Since when the window has the focus; none without it.
  virtual std::optional<Instant> focused_since() = 0;
  virtual void repaint() = 0;
  virtual void set_cursor(std::optional<window::MouseCursor> cursor) = 0;
  virtual AssignmentResult perform_key_assignment(const std::shared_ptr<mux::Pane>& pane,
                                                  const config::KeyAssignment& assignment) = 0;
  virtual void scroll_to_bottom(const mux::Pane& pane) = 0;
  virtual void set_window_position(window::ScreenPoint point) = 0;
  // The pointer is over `at` of `pane`: the window remembers it and
  // highlights a hyperlink there; true when there is one.
  virtual bool hover(const mux::Pane& pane, const ClickPosition& at) = 0;
  virtual window::Dimensions dimensions() = 0;

  // The UI item of the last frame under the event's pointer, if any.
  virtual std::optional<ui_items::UIItem> resolve_ui_item(const window::MouseEvent& event) = 0;
  // The pointer went from `prior` to `item` (either may be none).
  virtual void ui_item_changed(const std::optional<ui_items::UIItem>& prior,
                               const std::optional<ui_items::UIItem>& item) = 0;
  // An event over `item`: tab bar clicks, scroll bar pages, the pointer shape.
  virtual void mouse_event_ui_item(const ui_items::UIItem& item, const std::shared_ptr<mux::Pane>& pane,
                                   const window::MouseEvent& event) = 0;
  // A move while `item` is dragged from `start`; the item to keep dragging
  // (a divider moves with the drag), none to end the drag.
  virtual std::optional<ui_items::UIItem> drag_ui_item(const ui_items::UIItem& item,
                                                       const window::MouseEvent& start,
                                                       const ClickPosition& at,
                                                       const window::MouseEvent& event) = 0;
};

class MouseInput {
 public:
  MouseInput(MouseInputState& state, const BindingLookup& bindings, const MouseInputOptions& options,
             MouseInputWindow& window, const MouseGeometry& geometry, Instant now);

  void mouse_event(const window::MouseEvent& event, const std::shared_ptr<mux::Pane>& pane);

 private:
  void mouse_event_terminal(std::shared_ptr<mux::Pane> pane, ClickPosition position,
                            const window::MouseEvent& event, bool capture);

  MouseInputState& state_;
  const BindingLookup& bindings_;
  const MouseInputOptions& options_;
  MouseInputWindow& window_;
  const MouseGeometry& geometry_;
  Instant now_;
};

}  // namespace gui::input
