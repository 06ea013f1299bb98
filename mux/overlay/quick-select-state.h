#pragma once

// The part of the quick-select overlay's state that its line decoration
// reads and changes: what the user typed, the labelled matches by row, and
// what the overlay last saw of the pane it covers. The overlay's search
// fills the matches; everything here is guarded by the overlay's state lock.

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "mux/pane/pane-types.h"
#include "mux/rangeset/range-set.h"

namespace mux::overlay {

struct QuickSelectMatch {
  std::string label;
  std::size_t start = 0;
  std::size_t end = 0;  // not included
};

struct QuickSelectState {
  std::optional<StableRowIndex> viewport_top;
  std::string typed;
  // The action named in the status bar; empty shows "copy".
  std::string action_label;
  // Each row's matches in the order the search found them.
  std::unordered_map<StableRowIndex, std::vector<QuickSelectMatch>> results_by_row;
  RangeSet dirty_rows;
  std::optional<StableRowIndex> last_bar_row;
  std::size_t last_cols = 0;
  std::size_t last_viewport_rows = 0;
};

}  // namespace mux::overlay
