#pragma once

// What mouse reporting remembers between events: the buttons held (a move
// with no button reports the last one pressed) and the last reported move,
// so that a move within the same cell is not reported twice.

#include <optional>
#include <vector>

#include "term/terminal/mouse-event.h"

namespace term {

struct MouseState {
  std::vector<MouseButton> buttons;
  std::optional<MouseEvent> last_move;
};

}  // namespace term
