#pragma once

// The arithmetic of a mouse event in a window: the cell under the pointer
// with the pixel offset inside it, the click streak (double and triple
// clicks), the gesture a binding is looked up by, and the event the
// terminal in a pane encodes for its program.
//
//   auto at = click_position(event.coords, geometry, pane->is_mouse_grabbed());
//   click = next_click(click, config::MouseButton{Left}, at, {now, event.time_ms});

#include <cstdint>
#include <optional>
#include <vector>

#include "config/keys/mouse-binding.h"
#include "gui/repaint/next-frame.h"
#include "term/terminal/mouse-event.h"
#include "window/common/window-event.h"

namespace gui::input {

using repaint::Instant;

struct ClickPosition {
  std::uint64_t column = 0;
  std::int64_t row = 0;
  std::int64_t x_pixel_offset = 0;
  std::int64_t y_pixel_offset = 0;
  friend bool operator==(const ClickPosition&, const ClickPosition&) = default;
};

// Where the cells start in the window and how large they are, in pixels.
struct MouseGeometry {
  std::int64_t cell_width = 1;
  std::int64_t cell_height = 1;
  float padding_left = 0;
  float padding_top = 0;
  float border_left = 0;
  // The tab bar at the top and the window border above the cells.
  std::int64_t first_line_offset = 0;
};

// Columns round to the nearest cell edge unless the program grabs the
// mouse, when they are truncated; rows are always truncated. A pointer
// above or left of the cells is in row or column 0 with a negative offset.
ClickPosition click_position(window::PixelPoint coords, const MouseGeometry& geometry,
                             bool pane_grabs_mouse);

// When a click happened: by the window system's clock where the event has
// its time, which holds however late the GUI takes the event in (a busy
// frame between two clicks); else when the GUI took it.
struct ClickTime {
  Instant handled;
  std::optional<std::uint32_t> event_ms = std::nullopt;  // wraps every 49 days
};

struct LastMouseClick {
  config::MouseButton button;
  ClickPosition position;
  Instant time;
  std::uint64_t streak = 1;
  std::optional<std::uint32_t> event_time_ms = std::nullopt;
};

// The longest pause between the clicks of one streak.
inline constexpr std::chrono::milliseconds kClickStreakInterval{500};

// The same button on the same cell within the interval continues the
// streak; anything else starts a new one. The interval is measured on the
// window system's clock when both clicks have its time, else on the GUI's.
LastMouseClick next_click(const std::optional<LastMouseClick>& previous, config::MouseButton button,
                          const ClickPosition& position, ClickTime now);

config::MouseButton mouse_button(window::MousePress press);

// The gesture bindings are looked up by, if the event makes one: presses
// and releases of the streak's button, drags of the last held button when
// it is the streak's, and wheel steps (a step count of zero makes none).
// `held` is the buttons held, in the order they went down.
std::optional<config::MouseEventTrigger> mouse_trigger(const window::MouseEvent& event,
                                                       const std::optional<LastMouseClick>& click,
                                                       const std::vector<window::MousePress>& held);

// The terminal's event for `event` at the pane-relative `position`.
term::MouseEvent terminal_mouse_event(const window::MouseEvent& event,
                                      const ClickPosition& position);

}  // namespace gui::input
