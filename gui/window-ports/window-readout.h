#pragma once

// What a window lets Lua read of its state (GuiWin's get_dimensions,
// is_focused, leader_is_active, active_key_table, keyboard_modifiers,
// current_event, composition_status, effective_config).

#include <optional>
#include <string>

#include "config/state/config-handle.h"
#include "gui/input/key-input.h"
#include "gui/input/mouse-input.h"
#include "window/common/window-event.h"

namespace gui::window_ports {

class WindowReadout {
 public:
  virtual ~WindowReadout() = default;
  // The window's size in pixels and its dpi.
  virtual const window::Dimensions& dimensions() const = 0;
  virtual window::WindowState window_state() const = 0;
  virtual bool focused() const = 0;
  virtual const input::KeyInputState& key_input() const = 0;
  virtual const input::MouseInputState& mouse_input() const = 0;
  // The dead-key or input-method text being composed; none when nothing is.
  virtual const std::optional<std::string>& composition() const = 0;
  virtual const config::state::ConfigHandle& config() const = 0;
  // The key table active now: an overlay's over the active pane, else the
  // window's. Tables whose time is up are popped on the way, and the window
  // repaints when the one on top ends.
  virtual std::optional<std::string> current_key_table_name() = 0;
};

}  // namespace gui::window_ports
