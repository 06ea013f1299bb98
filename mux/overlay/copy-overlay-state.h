#pragma once

// The part of the copy-mode overlay's state that its line decoration reads
// and changes: the search pattern and its results by row, the current
// result, and what the overlay last saw of the pane it covers. The overlay
// fills the search fields as results arrive; everything here is guarded by
// the overlay's state lock.

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "mux/pane/pane-types.h"
#include "mux/rangeset/range-set.h"

namespace mux::overlay {

// One match on one row; a match that wraps has a range on each of its rows,
// all with the same result number.
struct CopyMatchRange {
  std::size_t start = 0;
  std::size_t end = 0;  // not included
  std::size_t result_number = 0;
};

struct CopyOverlayState {
  std::string pattern;
  bool editing_pattern = false;
  Pattern::Kind pattern_kind = Pattern::Kind::CaseSensitiveString;
  std::unordered_map<StableRowIndex, std::vector<CopyMatchRange>> results_by_row;
  std::size_t result_count = 0;
  std::optional<std::size_t> result_pos;
  // While a search runs: the rows still to search.
  std::optional<std::size_t> rows_left_to_search;
  std::optional<StableRowIndex> viewport_top;
  // Rows whose highlighting changed since they were last handed out.
  RangeSet dirty_rows;
  SequenceNo last_seqno = 0;
  std::size_t last_cols = 0;
  std::size_t last_viewport_rows = 0;
  std::optional<StableRowIndex> last_status_row;
};

// The word the status line shows for a pattern kind.
const char* pattern_kind_word(Pattern::Kind kind);

}  // namespace mux::overlay
