#pragma once

// Selection coordinates as the tests write them: a column of a row, or the
// place before a row's first column.

#include <cstddef>
#include <cstdint>

#include "gui/selection/selection-range.h"

namespace gui::selection {

inline SelectionCoordinate at(std::size_t col, std::int64_t row) { return {SelectionX::at(col), row}; }
inline SelectionCoordinate before(std::int64_t row) { return {SelectionX::before_zero(), row}; }

}  // namespace gui::selection
