#pragma once

// The selection of one pane in the window: where the gesture began, what is
// selected (nothing when `range` is empty), the pane's sequence number when
// it was last set, and whether it is a block.

#include <optional>

#include "gui/selection/selection-range.h"
#include "mux/pane/pane-types.h"

namespace gui::selection {

struct Selection {
  std::optional<SelectionCoordinate> origin;
  std::optional<SelectionRange> range;
  mux::SequenceNo seqno = 0;
  bool rectangular = false;
};

}  // namespace gui::selection
