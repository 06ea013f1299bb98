#pragma once

// The window's input part: the bindings keys and the mouse are looked up
// in, the key and mouse state between events (key tables, leader, click
// streaks, the capture of a drag), the key options read from the
// configuration, and what the input method and the pointer leave behind:
// the text being composed, where the input method was told the cursor is,
// the hyperlink under the pointer. Each key or mouse event runs a KeyInput
// or MouseInput over it (term-window-input.cpp).
//
//   WindowInput input(config);
//   if (input.set_highlight(link)) window.invalidate();

#include <memory>
#include <optional>
#include <string>

#include "cell/hyperlink.h"
#include "config/schema/config.h"
#include "gui/input/binding-lookup.h"
#include "gui/input/key-input.h"
#include "gui/input/mouse-input.h"
#include "window/bitmaps/rect.h"
#include "window/common/mouse-cursor.h"

namespace gui::term_window {

struct WindowInput {
  // The bindings and key options of `config`.
  explicit WindowInput(const config::Config& config);

  // Keeps `link` as the hyperlink under the pointer; true when it differs
  // from the one before.
  bool set_highlight(cell::SharedHyperlink link);
  // Keeps `cursor` (none: hidden) as the pointer asked of the window; true
  // when it differs from the one asked before. Each ask is a task on the
  // GUI thread's queue, and typing hides the pointer at every key.
  bool set_mouse_cursor(std::optional<window::MouseCursor> cursor);

  std::shared_ptr<const input::BindingLookup> bindings;
  input::KeyInputState key_input;
  // From the configuration, made again when it changes: every key reads them.
  input::KeyInputOptions key_options;
  input::MouseInputState mouse_input;
  // The dead-key or input-method text being composed; none when nothing is.
  std::optional<std::string> composition;
  // Where the input method last heard the cursor is.
  std::optional<window::bitmaps::PixelRect> text_cursor_rect;
  // The hyperlink under the pointer.
  cell::SharedHyperlink current_highlight;
  // The pointer last asked of the window; unset before the first ask.
  std::optional<std::optional<window::MouseCursor>> mouse_cursor;
};

}  // namespace gui::term_window
