#pragma once

// The answer of performing a key assignment on a window, a modal or a pane:
// nobody acted (the key may go on to the pane), it was consumed, or the
// pane wants the raw key instead (copy mode while its search line is
// edited).

#include <cstdint>

#include "errors/error.h"

namespace gui::input {

enum class AssignmentOutcome : std::uint8_t { Unhandled, Handled, RouteToPane };

using AssignmentResult = errors::Result<AssignmentOutcome>;

}  // namespace gui::input
