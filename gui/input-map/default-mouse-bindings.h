#pragma once

// The built-in mouse bindings: wheel scrolling on the primary screen, and on
// either screen selection by cell, word, line and block, completing and
// copying a selection or opening the link under the pointer, pasting the
// primary selection with the middle button, and dragging the window with
// SUPER or CTRL+SHIFT. None of them applies while the pane reports the
// mouse.

#include <vector>

#include "config/keys/mouse-binding.h"

namespace gui::input_map {

// The 21 bindings in the order the input map offers them; 19 of them have
// the screen condition Any.
std::vector<config::Mouse> default_mouse_bindings();

}  // namespace gui::input_map
