#pragma once

// A run of cells of one semantic type (prompt, input, output) over one or
// more rows of a screen, scrollback included.

#include <cstddef>
#include <string>

#include "cell/attribute-enums.h"
#include "term/screen/row-index.h"

namespace term {

struct SemanticZone {
  StableRowIndex start_y = 0;
  std::size_t start_x = 0;
  StableRowIndex end_y = 0;
  std::size_t end_x = 0;  // the zone's last column, not one past it
  cell::SemanticType semantic_type = cell::SemanticType::Output;

  friend bool operator==(const SemanticZone&, const SemanticZone&) = default;
};

}  // namespace term
