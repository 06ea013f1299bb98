// The window's input part made from the configuration, the hyperlink under
// the pointer and the pointer's shape.

#include "gui/term-window/window-input.h"

#include "gui/input/input-map-bindings.h"

namespace gui::term_window {

WindowInput::WindowInput(const config::Config& config)
    : bindings(std::make_shared<input::InputMapBindings>(config)),
      key_options(input::KeyInputOptions::from(config)) {}

bool WindowInput::set_highlight(cell::SharedHyperlink link) {
  if (link == current_highlight) return false;
  current_highlight = std::move(link);
  return true;
}

bool WindowInput::set_mouse_cursor(std::optional<window::MouseCursor> cursor) {
  if (mouse_cursor.has_value() && *mouse_cursor == cursor) return false;
  mouse_cursor = cursor;
  return true;
}

}  // namespace gui::term_window
